/*
 * Compiles the single explicit DitheredTransparentMapper instantiation for the 16-bit frame,
 * blending with blendBytes16.
 */
#include "TTransparentMapare16.h"

template class DitheredTransparentMapper<TTransparentMapare16, uint16_t, blendBytes16>;
