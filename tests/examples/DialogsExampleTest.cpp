// The dialogs example as a user runs it: a picture of each library dialog, and the progress
// dialog run to the end of its job.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DecodedPng.h"
#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

TEST(DialogsExample, WritesAPictureOfEachDialogAtItsClientSize) {
    char pattern[] = "/tmp/tessak-dialogs-XXXXXX";
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable array, and the
    // path is taken from it only after the call has succeeded.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const auto run = tessak::testing::RunProgram(std::string(TESSAK_DIALOGS_EXAMPLE) +
                                                 " --pictures " + dir.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Each id names one file, such as dialog-130.png for 130. The trace adds the id to a failure
    // message, which would otherwise not tell which dialog it was.
    for (int id : {130, 131, 134, 136, 138, 139, 140}) {
        SCOPED_TRACE(id);
        const auto picture =
            tessak::testing::DecodePng((dir / ("dialog-" + std::to_string(id) + ".png")).string());
        ASSERT_TRUE(picture.has_value());
        // These are lower bounds, not exact sizes: a picture of 100 by 50 pixels already fails.
        EXPECT_GT(picture->width, 100u);
        EXPECT_GT(picture->height, 50u);
    }
    fs::remove_all(dir);
}

TEST(DialogsExample, RunsTheProgressDialogToTheEndOfItsJob) {
    const auto run =
        tessak::testing::RunProgram(std::string(TESSAK_DIALOGS_EXAMPLE) + " --progress");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("the progress dialog ended with the job done"), std::string::npos)
        << run.output;
}

TEST(DialogsExample, SaysHowToRunIt) {
    const auto run = tessak::testing::RunProgram(TESSAK_DIALOGS_EXAMPLE);
    // Without arguments the program must do no work: it prints its usage and exits with 2.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("usage: dialogs --pictures DIR | --progress"), std::string::npos);
}

} // namespace
