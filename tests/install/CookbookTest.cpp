// The cookbook's programs, built against the installed tree, run as its page shows them: each
// on its virtual source, and each without its device, where it must stop at once with the
// cause. The page holds every program as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "ChildProcess.h"
#include "DecodedPng.h"
#include "ProgramRun.h"
#include "PseudoTerminal.h"
#include "tessak/WavFile.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string rather than an error, so callers have to
// check for that where it matters.
std::string Text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test an empty-handed start: a scratch folder named after the process, so that test
// processes running side by side do not share files, removed with its contents when the test ends.
class Cookbook : public testing::Test {
protected:
    Cookbook() : dir_(fs::temp_directory_path() / ("tessak-cookbook-" + std::to_string(getpid()))) {
        fs::create_directories(dir_);
    }
    ~Cookbook() override { fs::remove_all(dir_); }

    // Runs a program in the scratch folder, with the environment given before it.
    tessak::testing::ProgramRun Run(const std::string& environment, const std::string& program,
                                    const std::string& arguments = "") const {
        // The change of folder makes relative output names land in the scratch folder, and means
        // COOKBOOK_PROGRAMS has to be an absolute path. With an empty environment, env simply runs
        // the program. The arguments are not quoted, so the shell splits them at spaces.
        return tessak::testing::RunProgram("cd '" + dir_.string() + "' && env " + environment +
                                           " " + COOKBOOK_PROGRAMS "/" + program + " " + arguments);
    }

    fs::path dir_;
};

TEST_F(Cookbook, ThePageHoldsEveryProgramAsItIs) {
    const std::string page = Text(COOKBOOK_PAGE);
    for (const char* program : {"record_wav", "gradient_png", "serial_lines", "live_chart"}) {
        const std::string source =
            Text(fs::path(COOKBOOK_SOURCES) / (std::string(program) + ".cpp"));
        // Without this, an unreadable source would reduce the search below to an empty code block.
        ASSERT_FALSE(source.empty()) << program;
        // The fences are part of the search, so the page must show the complete program in a block
        // of its own; an edit to only one of the two copies fails.
        EXPECT_NE(page.find("```cpp\n" + source + "```\n"), std::string::npos) << program;
    }
}

TEST_F(Cookbook, RecordsFiveSecondsToAWavFile) {
    const auto run = Run("", "record_wav", "--test-tone take.wav");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "recording 5 s at 16000 Hz from the test tone\n"
                          "wrote 80000 samples (5.0 s) to take.wav\n");
    tessak::WavAudio take;
    std::string error;
    // Reads the file back rather than trusting the printed line: 5 s at 16000 Hz must give 80000
    // samples.
    ASSERT_TRUE(tessak::ReadWav((dir_ / "take.wav").string(), take, error)) << error;
    EXPECT_EQ(take.rate, 16000);
    EXPECT_EQ(take.samples.size(), 80000u);
}

TEST_F(Cookbook, WritesAFramesGradientAsPng) {
    const auto run = Run("", "gradient_png", "--test-pattern");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "took a 320 x 240 frame\nwrote its gradient magnitude to gradient.png\n");
    const auto picture = tessak::testing::DecodePng((dir_ / "gradient.png").string());
    // Stops here if the picture could not be decoded, since the lines below dereference it.
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 320u);
    EXPECT_EQ(picture->height, 240u);
}

TEST_F(Cookbook, PrintsASensorsLinesWithTheirTimes) {
    tessak::test::PseudoTerminal sensor;
    tessak::test::ChildProcess program(
        {COOKBOOK_PROGRAMS "/serial_lines", sensor.SlavePath(), "9600", "2"});
    ASSERT_TRUE(program.Started());
    // Waits for the program's own 7 bytes before sending, which shows that it has opened the port
    // and is talking on it.
    EXPECT_EQ(sensor.Read(7, std::chrono::seconds(10)), "start\r\n");
    // The second line arrives in two pieces, and the endings differ, CR LF and then LF alone. The
    // program has to join "22" and ".0" and drop either ending.
    sensor.Write("21.5\r\n22");
    sensor.Write(".0\n");
    const std::string out = program.Output("22.0\n");
    EXPECT_EQ(program.Finish(), 0) << out;
    // The times vary from run to run, so only their form is fixed: three decimals, then the value.
    // regex_match covers the whole output, so an extra line would fail too.
    EXPECT_TRUE(std::regex_match(out, std::regex(" +[0-9]+\\.[0-9]{3} s  21\\.5\n"
                                                 " +[0-9]+\\.[0-9]{3} s  22\\.0\n")))
        << out;
}

TEST_F(Cookbook, DrawsALiveChartWithScales) {
    const auto run = Run("", "live_chart", "--test-tone 1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 50 blocks in 1.0 s makes 20 ms a block. The width printed here is compared with the decoded
    // file below.
    EXPECT_EQ(run.output, "charted 50 blocks (1.0 s); wrote chart.png (364 x 110)\n");
    const auto picture = tessak::testing::DecodePng((dir_ / "chart.png").string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 364u);
}

// No microphone, no camera, no serial port: each program stops with status 1 and the cause,
// instead of waiting for data that will never come.
TEST_F(Cookbook, WithoutItsDeviceEachStopsWithTheCause) {
    const std::string noMicrophone =
        "No input device has the name or number that TESSAK_INPUT_DEVICE gives.";
    struct Case {
        std::string environment, program, arguments, cause;
    };
    // The environment names devices that do not exist, so the outcome is the same on a machine
    // that has a microphone or camera. The serial program takes its port as an argument instead.
    const Case cases[] = {
        {"TESSAK_INPUT_DEVICE=no-such-microphone", "record_wav", "", "record_wav: " + noMicrophone},
        {"TESSAK_INPUT_DEVICE=no-such-microphone", "live_chart", "", "live_chart: " + noMicrophone},
        {"TESSAK_CAMERA=no-such-camera", "gradient_png", "",
         "gradient_png: Unable to alter video setup.\nNo camera has the number, node or name "
         "\"no-such-camera\""},
        {"", "serial_lines", "/dev/ttyUSB-no-such-adapter",
         "serial_lines: /dev/ttyUSB-no-such-adapter: Failed to open port: (2) No file of that "
         "name exists."},
    };
    for (const Case& c : cases) {
        const auto run = Run(c.environment, c.program, c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.program << "\n" << run.output;
        // Looks for the cause anywhere in the output, so other lines around it do not matter.
        EXPECT_NE(run.output.find(c.cause), std::string::npos) << c.program << "\n" << run.output;
    }
}

} // namespace
