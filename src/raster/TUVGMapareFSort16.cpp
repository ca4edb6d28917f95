/*
 * Builds the one copy of the RGB565 textured Gouraud mapper in Sort mode, which never reads or
 * writes depth.
 */
#include "TUVGMapareFSort16.h"

template class LitMapper<TUVGMapareFSort16, uint16_t, DepthSort, TexturedGouraudShading16>;
