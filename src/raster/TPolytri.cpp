/*
 * Creates the shared triangle record lazily on its first request; it is never freed.
 */
#include "TPolytri.h"

static TPolytri* tpolytri = nullptr;

TPolytri* TPolytri::getInstance()
{
    if (!tpolytri)
        tpolytri = new TPolytri();
    return tpolytri;
}
