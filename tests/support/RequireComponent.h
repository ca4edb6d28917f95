#pragma once
// For tests that need a real component (Mesa through EGL, SDL's drivers,
// an encoder): without it the test skips on a developer's machine, but
// fails when CI is set, since CI installs everything and a skip there would
// hide a lost check. Use inside a test body or SetUp.
#include <cstdlib>

#include <gtest/gtest.h>

#define PLAYER_REQUIRE_COMPONENT(available, reason)                              \
    do {                                                                         \
        if (!(available)) {                                                      \
            if (std::getenv("CI") != nullptr)                                    \
                FAIL() << "missing under CI: " << reason;                        \
            else                                                                 \
                GTEST_SKIP() << reason;                                          \
        }                                                                        \
    } while (0)
