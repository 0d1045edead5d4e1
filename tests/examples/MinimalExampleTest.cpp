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

// A DISPLAY with no server behind it is said once, and the program goes on headless.
TEST(MinimalExample, AWrongDisplayIsSaidOnceAndItRunsHeadless) {
    const auto run =
        tessak::testing::RunProgram(std::string("DISPLAY=:7391 ") + TESSAK_MINIMAL_EXAMPLE);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string said = "tessak: cannot use the X display \":7391\"";
    const auto first = run.output.find(said);
    EXPECT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(said, first + 1), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("block 50: 160 samples"), std::string::npos) << run.output;
}

// A microphone that is not there ends the program with the cause, instead of a wait for blocks.
TEST(MinimalExample, WithoutItsMicrophoneItStopsWithTheCause) {
    const auto run = tessak::testing::RunProgram(
        std::string("TESSAK_INPUT_DEVICE=no-such-microphone ") + TESSAK_MINIMAL_EXAMPLE);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("minimal: No input device has the name or number that "
                              "TESSAK_INPUT_DEVICE gives."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("block"), std::string::npos) << run.output;
}
