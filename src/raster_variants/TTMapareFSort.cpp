/*
 * Builds the one copy of the 32-bit blending transparent mapper in Sort mode, with no depth
 * access.
 */
#include "TTMapareFSort.h"

template class TexturedMapper<TTMapareFSort, uint32_t, DepthSort, BlendTexel>;
