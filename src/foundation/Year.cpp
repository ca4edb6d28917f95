/*
 * Formats the year of a time into a buffer it owns from construction and frees that buffer on
 * destruction.
 */
#include "Year.h"

#include <ctime>

#include "CalendarText.h"
#include "M.h"

Year::Year() : Year(static_cast<long>(std::time(nullptr))) {}

Year::Year(long t) { text = get(t); }

Year::~Year() { M::freex(text, memoryId); }

char* Year::get(long t) { return CalendarText::format(t, "%Y", &length, &memoryId); }
