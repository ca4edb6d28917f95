/*
 * Formats the hour at construction into a CalendarText buffer, freed with its memory id on
 * destruction.
 */
#include "Hour.h"

#include <ctime>

#include "CalendarText.h"
#include "M.h"

Hour::Hour() : Hour(static_cast<long>(std::time(nullptr))) {}

Hour::Hour(long t) { text = get(t); }

Hour::~Hour() { M::freex(text, memoryId); }

char* Hour::get(long t) { return CalendarText::format(t, "%H", &length, &memoryId); }
