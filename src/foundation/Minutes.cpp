/*
 * Formats the "%M" field of a time, now or given, through CalendarText; the destructor frees that
 * buffer.
 */
#include "Minutes.h"

#include <ctime>

#include "CalendarText.h"
#include "M.h"

Minutes::Minutes() : Minutes(static_cast<long>(std::time(nullptr))) {}

Minutes::Minutes(long t) { text = get(t); }

Minutes::~Minutes() { M::freex(text, memoryId); }

char* Minutes::get(long t) { return CalendarText::format(t, "%M", &length, &memoryId); }
