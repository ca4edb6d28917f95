/*
 * Keeps the installed backend; use() returns &current(), so it gives GlNull rather than null when
 * none was set.
 */
#include "Gl.h"

#include "GlNull.h"

namespace {
Gl* installed = nullptr;
}

Gl& Gl::current()
{
    return installed != nullptr ? *installed : GlNull::instance();
}

Gl* Gl::use(Gl* backend)
{
    Gl* previous = &current();
    installed = backend;
    return previous;
}
