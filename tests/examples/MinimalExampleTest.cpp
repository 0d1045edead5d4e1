// The README's smallest program records its second of blocks and ends by itself.
#include <gtest/gtest.h>

#include <string>

#include "ProgramRun.h"

TEST(MinimalExample, PrintsFiftyBlocksAndEnds) {
    const auto run = tessak::testing::RunProgram(TESSAK_MINIMAL_EXAMPLE);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("block  1: 160 samples"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("block 50: 160 samples"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("block 51"), std::string::npos) << run.output;
}
