// The camera example, run headless on the test pattern: it must write three PNG files that
// decode to pictures of the frame's size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe))
            out += chunk;
        pclose(pipe);
    }
    return out;
}

TEST(CameraExample, WritesTheFrameGradientAndFilterAsPng) {
    char pattern[] = "/tmp/tessak-camera-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const std::string run = std::string(TESSAK_CAMERA_EXAMPLE) +
                            " --test-pattern --frames 3 --filter gaussian --out " + dir.string();
    const int status = std::system((run + " >/dev/null").c_str());
    EXPECT_EQ(status, 0);
    const bool haveIdentify = std::system("identify -version >/dev/null 2>&1") == 0;
    for (const char* name : {"frame.png", "gradient.png", "filter.png"}) {
        const fs::path file = dir / name;
        ASSERT_TRUE(fs::exists(file)) << name;
        std::FILE* in = std::fopen(file.c_str(), "rb");
        unsigned char signature[8] = {};
        ASSERT_EQ(std::fread(signature, 1, 8, in), 8u);
        std::fclose(in);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(signature), 8), "\x89PNG\r\n\x1a\n") << name;
        if (haveIdentify) {
            EXPECT_EQ(Output("identify -format %wx%h " + file.string()), "320x240") << name;
        }
    }
    fs::remove_all(dir);
}

TEST(CameraExample, HelpAndBadArgumentsAreAnswered) {
    EXPECT_EQ(std::system((std::string(TESSAK_CAMERA_EXAMPLE) + " --help >/dev/null").c_str()), 0);
    EXPECT_NE(
        std::system((std::string(TESSAK_CAMERA_EXAMPLE) + " --filter nope 2>/dev/null").c_str()),
        0);
}

} // namespace
