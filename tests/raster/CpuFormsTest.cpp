// The run-time choice of the fillers' wide forms.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CpuForms.h"

namespace {

TEST(CpuForms, TurnedOffAndBackOn)
{
    const bool initial = CpuForms::wide();
    EXPECT_EQ(CpuForms::setWide(false), initial);
    EXPECT_FALSE(CpuForms::wide());
    EXPECT_FALSE(CpuForms::setWide(true));
    EXPECT_EQ(CpuForms::wide(), initial);  // only where the CPU has them
}

// The comparisons run the wide forms only where the CPU has them; CI's
// machines do, so there a missing form is a lost check, not a skip.
TEST(CpuForms, WideFormsRunOnThisMachine)
{
    if (!CpuForms::wide()) {
        if (std::getenv("CI"))
            FAIL() << "the wide forms are not available, so their comparisons ran the base forms twice";
        GTEST_SKIP() << "this CPU lacks AVX2 or BMI2: only the base forms are checked";
    }
}

}  // namespace
