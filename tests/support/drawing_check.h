#pragma once
// Whether this machine can draw at all. A test that needs a drawn preview or chart fails when none was drawn;
// it is skipped only when the machine itself cannot draw, and then says why.
#include <gtest/gtest.h>
#include <string>

// Empty when fonts, image surfaces and text layout all work; else what is missing.
std::string WhyThisMachineCannotDraw();

#define REQUIRE_PICTURE(drawn)                                                                                        \
    do {                                                                                                              \
        if (!(drawn)) {                                                                                               \
            const std::string why = WhyThisMachineCannotDraw();                                                       \
            if (!why.empty()) {                                                                                       \
                GTEST_SKIP() << "this machine cannot draw: " << why;                                                  \
            }                                                                                                         \
            FAIL() << "nothing was drawn (" #drawn "), though this machine can draw";                                 \
        }                                                                                                             \
    } while (false)
