#include "CpuForms.h"

namespace {

bool cpuHasWideForms()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();  // may run before the library's own constructor
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

}  // namespace

bool CpuForms::wide_ = cpuHasWideForms();

bool CpuForms::setWide(bool on)
{
    const bool previous = wide_;
    wide_ = on && cpuHasWideForms();
    return previous;
}
