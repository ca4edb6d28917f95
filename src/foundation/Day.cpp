/*
 * Holds the "%d" text of a time, made at construction and freed by its memory id.
 */
#include "Day.h"

#include <ctime>

#include "CalendarText.h"
#include "M.h"

Day::Day() : Day(static_cast<long>(std::time(nullptr))) {}

Day::Day(long t) { text = get(t); }

Day::~Day() { M::freex(text, memoryId); }

char* Day::get(long t) { return CalendarText::format(t, "%d", &length, &memoryId); }
