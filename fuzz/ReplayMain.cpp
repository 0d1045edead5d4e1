// Replays kept inputs through a fuzz target's entry point, without libFuzzer: every file named on
// the command line, and every file in a folder named there, in name order. A folder that does not
// exist holds nothing yet (a target's regressions/ until its first failure). A failing input
// ends the program as it would end the fuzzer, so the test that runs this names the target.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsIn(const fs::path& named) {
    std::error_code error;
    if (fs::is_regular_file(named, error)) return {named};
    std::vector<fs::path> files;
    if (!fs::is_directory(named, error)) return files;
    for (const auto& entry : fs::directory_iterator(named, error))
        if (entry.is_regular_file(error)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool Replay(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Each input in storage of its own size, so a sanitizer sees a read past its end.
    const std::vector<std::uint8_t> exact(bytes);
    std::fprintf(stderr, "%s\n", file.c_str());
    LLVMFuzzerTestOneInput(exact.data(), exact.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The fuzzer always tries the empty input first; so does the replay.
    LLVMFuzzerTestOneInput(nullptr, 0);
    int replayed = 0;
    for (int i = 1; i < argc; ++i)
        for (const auto& file : InputsIn(argv[i])) {
            if (!Replay(file)) return 1;
            ++replayed;
        }
    std::printf("replayed %d inputs\n", replayed);
    return 0;
}
