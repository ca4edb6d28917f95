/*
 * Checks once whether the CPU has AVX2 and BMI2, starts the wide forms on only then, and lets
 * callers switch them where supported.
 */
#include "CpuForms.h"

bool CpuForms::available()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool has = [] {
        __builtin_cpu_init();  // may run before the library's own constructor
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
    }();
    return has;
#else
    return false;
#endif
}

bool CpuForms::wide_ = CpuForms::available();

bool CpuForms::setWide(bool on)
{
    const bool previous = wide_;
    // A request for wide forms on a CPU without them leaves them off.
    wide_ = on && available();
    return previous;
}
