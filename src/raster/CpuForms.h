#pragma once
// Whether the row fillers take their forms encoded for AVX2 on a CPU that
// has it. They run the same operations, so they draw the same pixels and
// depths; tests turn them off to check the base forms as well.
class CpuForms {
public:
    // Whether this CPU has the wide forms (AVX2 and BMI2).
    static bool available();
    static bool wide() { return wide_; }
    // Wide forms only where the CPU has them; returns the previous setting.
    static bool setWide(bool on);

private:
    static bool wide_;
};
