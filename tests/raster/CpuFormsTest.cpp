// The run-time choice of the fillers' wide forms.
#include <gtest/gtest.h>

#include "CpuForms.h"
#include "MapperTestKit.h"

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
    REQUIRE_WIDE_FORMS();
    EXPECT_TRUE(CpuForms::wide());
}

}  // namespace
