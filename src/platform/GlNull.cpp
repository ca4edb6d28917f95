/*
 * Supplies the shared no-op backend and writes name 0 into each requested slot.
 */
#include "GlNull.h"

GlNull& GlNull::instance()
{
    static GlNull backend;
    return backend;
}

void GlNull::genTextures(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; names != nullptr && i < n; ++i)
        names[i] = 0;
}
