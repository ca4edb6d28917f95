/*
 * Builds the one copy of the 32-bit plain texture mapper in Sort mode, with no depth access.
 */
#include "TMapareFSort.h"

template class TexturedMapper<TMapareFSort, uint32_t, DepthSort, CopyTexel>;
