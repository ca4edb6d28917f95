/*
 * Compiles TMapareFLow16's TexturedMapper instantiation. Its depth policy is DepthMedium, the same
 * as the Medium class.
 */
#include "TMapareFLow16.h"

template class TexturedMapper<TMapareFLow16, uint16_t, DepthMedium, CopyTexel>;
