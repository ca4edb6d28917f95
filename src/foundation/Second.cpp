/*
 * Holds the "%S" field of a given or current time, formatted by CalendarText; the destructor frees
 * it through M::freex.
 */
#include "Second.h"

#include <ctime>

#include "CalendarText.h"
#include "M.h"

Second::Second() : Second(static_cast<long>(std::time(nullptr))) {}

Second::Second(long t) { text = get(t); }

Second::~Second() { M::freex(text, memoryId); }

char* Second::get(long t) { return CalendarText::format(t, "%S", &length, &memoryId); }
