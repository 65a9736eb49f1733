#pragma once

#include <gtest/gtest.h>

// Tests that render the drum picture. The drawing runs on the message thread alone, so
// ThreadSanitizer finds nothing in it while slowing the software renderer some twentyfold: those
// tests leave the pictures to the other builds (AddressSanitizer and UndefinedBehaviorSanitizer
// included).
class StageArtRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "drawing is single-threaded";
#endif
    }
};
