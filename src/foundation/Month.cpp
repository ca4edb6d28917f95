/*
 * Formats the "%m" field of a time through CalendarText and frees that buffer on destruction.
 */
#include "Month.h"

#include <ctime>

#include "CalendarText.h"
#include "M.h"

Month::Month() : Month(static_cast<long>(std::time(nullptr))) {}

Month::Month(long t) { text = get(t); }

Month::~Month() { M::freex(text, memoryId); }

char* Month::get(long t) { return CalendarText::format(t, "%m", &length, &memoryId); }
