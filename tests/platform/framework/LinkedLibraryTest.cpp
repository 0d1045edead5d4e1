/*
 * Runs a client program whose linked library refuses to attach, and checks that it exits with
 * status 1 after the failure line and the static destructor's line, with no output from main.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

TEST(LinkedLibrary, RefusedAttachEndsTheProgramBeforeMainWithItsStaticsDestroyed) {
    // Standard error is folded into the pipe, so one comparison covers both streams and their
    // order.
    FILE* program = popen(TESSAK_REFUSING_CLIENT_PATH " 2>&1", "r");
    ASSERT_NE(program, nullptr);
    std::string output;
    char line[256];
    while (std::fgets(line, sizeof line, program))
        output += line;
    const int status = pclose(program);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_EQ(output, "A library of this program failed to initialise.\n"
                      "static object destroyed\n");
}

} // namespace
