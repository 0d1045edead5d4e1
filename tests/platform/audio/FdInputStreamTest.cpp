/*
 * Reads a temporary file of known bytes back through FdInputStream with several chunk and buffer
 * sizes, checking both the bytes and the size of each read. The fixture makes and removes the
 * file, and ReadAll opens it afresh for each case. A separate test covers a descriptor that cannot
 * be read.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tessak/platform/fdstream.h"

using tessak::platform::FdInputStream;

namespace {

class FdInput : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tessak-fdstream-XXXXXX";
        const int fd = mkstemp(pattern);
        path_ = pattern;
        // Steps of 7 modulo 256 make neighbouring bytes differ, so a lost or repeated byte shows.
        for (int i = 0; i < 1000; ++i)
            content_.push_back(static_cast<char>(i * 7));
        ASSERT_EQ(write(fd, content_.data(), content_.size()), 1000);
        close(fd);
    }
    void TearDown() override { unlink(path_.c_str()); }

    // Reads the file in chunks of `chunk` bytes through a buffer of `size` bytes.
    std::vector<std::streamsize> ReadAll(std::streamsize chunk, std::streamsize size,
                                         std::string& got) {
        const int fd = open(path_.c_str(), O_RDONLY);
        std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 1));
        std::vector<std::streamsize> counts;
        {
            // A size of zero passes a null buffer. The inner scope ends the stream before its
            // descriptor is closed and its buffer freed.
            FdInputStream in(fd, size > 0 ? buffer.data() : nullptr, size);
            std::vector<char> block(static_cast<std::size_t>(chunk));
            for (;;) {
                in.read(block.data(), chunk);
                const std::streamsize n = in.gcount();
                if (n == 0) break;
                counts.push_back(n);
                got.append(block.data(), static_cast<std::size_t>(n));
            }
        }
        close(fd);
        return counts;
    }

    std::string path_;
    std::string content_;
};

TEST_F(FdInput, DeliversEveryByteInOrderWhateverTheBufferAndChunk) {
    // Reads are 1000 / chunk rounded up: 320 gives three full reads and one of 40, 7 gives 142 and
    // one of 6.
    struct Case {
        std::streamsize chunk, buffer;
        std::size_t reads;
    } cases[] = {{320, 32000, 4}, {320, 100, 4}, {7, 64, 143}, {1000, 0, 1}, {4096, 16, 1}};
    for (const Case& c : cases) {
        std::string got;
        const auto counts = ReadAll(c.chunk, c.buffer, got);
        EXPECT_EQ(got, content_) << c.chunk << "/" << c.buffer;
        EXPECT_EQ(counts.size(), c.reads) << c.chunk << "/" << c.buffer;
        for (std::size_t i = 0; i + 1 < counts.size(); ++i)
            EXPECT_EQ(counts[i], c.chunk);
    }
}

TEST(FdInputErrors, ABadDescriptorEndsTheStreamAtOnce) {
    char buffer[16];
    FdInputStream in(-1, buffer, sizeof buffer);
    char block[8];
    in.read(block, sizeof block);
    EXPECT_EQ(in.gcount(), 0);
    EXPECT_TRUE(in.bad());
}

} // namespace
