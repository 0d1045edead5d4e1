// The camera example, run headless: on the test pattern it must say so, handle exactly the
// frames asked for and write three PNG files that decode to pictures of the frame's size;
// without a camera and without the test pattern it must stop and say why.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Runs the command through the shell and returns what it prints on stdout; stderr is caught only
// when the command itself ends in 2>&1. The exit code goes to *status, or -1 if a signal ended the
// program. When popen fails *status is left untouched, so callers set it to -1 first.
std::string Output(const std::string& command, int* status = nullptr) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        // A chunk holds at most 255 characters, so a longer line arrives in pieces that the
        // appending joins again.
        while (std::fgets(chunk, sizeof chunk, pipe))
            out += chunk;
        // pclose waits for the program and gives a raw wait status, which has to be unpacked
        // before it compares with an exit code.
        const int result = pclose(pipe);
        if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    return out;
}

bool MachineHasVideoNodes() {
    for (const auto& entry : fs::directory_iterator("/dev")) {
        // rfind with position 0 can match only at the start, so video0 counts and a name with
        // "video" further in does not.
        if (entry.path().filename().string().rfind("video", 0) == 0) return true;
    }
    return false;
}

TEST(CameraExample, WritesTheFrameGradientAndFilterAsPng) {
    char pattern[] = "/tmp/tessak-camera-XXXXXX";
    // mkdtemp writes the chosen name over the X's, which is why pattern is a writable array and is
    // read only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const std::string run = std::string(TESSAK_CAMERA_EXAMPLE) +
                            " --test-pattern --frames 3 --filter gaussian --out " + dir.string();
    int status = -1;
    const std::string out = Output(run, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("camera: streaming from tessak test pattern, 320 x 240, RGB"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("camera: 3 frames,"), std::string::npos) << "N asked, N handled: " << out;
    // The size check needs ImageMagick's identify; without it the test still checks the files and
    // their signatures.
    const bool haveIdentify = std::system("identify -version >/dev/null 2>&1") == 0;
    for (const char* name : {"frame.png", "gradient.png", "filter.png"}) {
        const fs::path file = dir / name;
        ASSERT_TRUE(fs::exists(file)) << name;
        std::FILE* in = std::fopen(file.c_str(), "rb");
        unsigned char signature[8] = {};
        ASSERT_EQ(std::fread(signature, 1, 8, in), 8u);
        std::fclose(in);
        // The length is passed because the eight bytes read have no terminating zero.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(signature), 8), "\x89PNG\r\n\x1a\n") << name;
        if (haveIdentify) {
            EXPECT_EQ(Output("identify -format %wx%h " + file.string()), "320x240") << name;
        }
    }
    fs::remove_all(dir);
}

TEST(CameraExample, WithoutACameraItStopsAndSaysWhy) {
    // The messages expected below hold only where /dev has no video node, so any such node skips
    // the whole test.
    if (MachineHasVideoNodes()) GTEST_SKIP() << "this machine has video devices";
    int status = -1;
    const std::string out =
        Output(std::string(TESSAK_CAMERA_EXAMPLE) + " --frames 1 --out /tmp 2>&1", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("Unable to alter video setup.\nNo camera was found: there is no "
                       "/dev/video device."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("--test-pattern captures the test pattern instead"), std::string::npos);
    EXPECT_EQ(out.find("streaming from"), std::string::npos) << "no frames it did not ask for";
    // A camera chosen by --device that is not there says so.
    const std::string chosen = Output(
        std::string(TESSAK_CAMERA_EXAMPLE) + " --device 1 --frames 1 --out /tmp 2>&1", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(chosen.find("No camera has the number, node or name \"1\" that TESSAK_CAMERA "
                          "gives: this machine has 0 cameras."),
              std::string::npos)
        << chosen;
    status = -1;
    // No 2>&1 here: the notice must come on stdout, and an empty listing counts as success, unlike
    // the failed captures above.
    EXPECT_EQ(Output(std::string(TESSAK_CAMERA_EXAMPLE) + " --list", &status),
              "No camera was found: there is no /dev/video device.\n");
    EXPECT_EQ(status, 0);
}

TEST(CameraExample, HelpAndBadArgumentsAreAnswered) {
    EXPECT_EQ(std::system((std::string(TESSAK_CAMERA_EXAMPLE) + " --help >/dev/null").c_str()), 0);
    // The shell strips the quotes, so ' 3' arrives with its leading space and '' as an empty
    // argument. 4294967297 is 2^32 + 1, which would pass as 1 if cut to 32 bits. --device 0 is
    // refused alongside the --test-pattern that the loop adds to every case.
    for (const char* arguments :
         {"--filter nope", "--device 0", "--device ''", "--frames 0", "--frames -1", "--frames 3x",
          "--frames ' 3'", "--frames ''", "--frames 1000001", "--frames 99999999999",
          "--frames 4294967297"}) {
        int status = -1;
        const std::string out = Output(std::string(TESSAK_CAMERA_EXAMPLE) + " --test-pattern " +
                                           arguments + " --out /tmp 2>&1",
                                       &status);
        // Bad arguments exit with 2, which keeps them apart from the 1 of a camera or folder
        // failure.
        EXPECT_EQ(status, 2) << arguments << "\n" << out;
        EXPECT_EQ(out.rfind("camera: ", 0), 0u) << "the reason comes first: " << out;
        EXPECT_EQ(out.find("streaming from"), std::string::npos) << arguments;
    }
}

// A missing output folder is made, as the scope makes its own; one that cannot be made is
// refused with its reason before anything streams.
TEST(CameraExample, MakesAMissingOutputFolderOrSaysWhyNot) {
    char pattern[] = "/tmp/tessak-camera-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const std::string camera = std::string(TESSAK_CAMERA_EXAMPLE) + " --test-pattern --frames 1";
    int status = -1;
    // Only the last folder of the path is missing here, and that one is made.
    std::string out = Output(camera + " --out " + (dir / "new").string() + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(fs::exists(dir / "new" / "frame.png")) << out;

    // Two levels are missing here, so the folder's parent does not exist and the system's own
    // reason is expected in the message.
    const auto deeper = dir / "missing" / "deeper";
    out = Output(camera + " --out " + deeper.string() + " 2>&1", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("camera: cannot use output folder '" + deeper.string() +
                       "': No such file or directory"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("streaming from"), std::string::npos) << out;
    fs::remove_all(dir);
}

} // namespace
