// WAV files: what is written reads back, opens in another reader, and hostile files are
// refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FileFixture.h"
#include "tessak/WavFile.h"

namespace {

using tessak::WavAudio;
using tessak::WavEncoding;
using Bytes = std::vector<unsigned char>;

// Low byte first, as WAV stores its numbers: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
void Put16(Bytes& b, unsigned value) {
    b.push_back(static_cast<unsigned char>(value));
    b.push_back(static_cast<unsigned char>(value >> 8));
}
// The low half goes first, so the four bytes together are little-endian: 0x7FFFFFF0 becomes F0 FF
// FF 7F.
void Put32(Bytes& b, std::uint32_t value) {
    Put16(b, value & 0xFFFF);
    Put16(b, value >> 16);
}
// Exactly four characters are taken and no terminator is written, so shorter tags are padded by
// the caller with a space, as in "fmt ".
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(tag[i]));
}
// The size field counts the body without its padding. A 3-byte body states 3 but takes 8 + 3 + 1 =
// 12 bytes, which keeps the next chunk at an even offset.
void PutChunk(Bytes& b, const char* tag, const Bytes& body) {
    PutTag(b, tag);
    Put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
}
// Builds the 16-byte body of a format chunk. The byte rate is derived (8000 * 2 = 16000), but
// nothing checks that bits, channels and blockAlign agree, so the refusal cases can pass
// contradictory values.
Bytes Format(unsigned code, unsigned channels, std::uint32_t rate, unsigned bits,
             unsigned blockAlign) {
    Bytes f;
    Put16(f, code);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * blockAlign);
    Put16(f, blockAlign);
    Put16(f, bits);
    return f;
}
// The stated size covers the WAVE tag and the chunks but not the first 8 bytes, so a file of 62
// bytes states 54.
Bytes Riff(const Bytes& chunks) {
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, static_cast<std::uint32_t>(4 + chunks.size()));
    PutTag(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}
// A mono 16-bit file of the given samples, with a LIST chunk of odd size before them.
Bytes Pcm16File(const std::vector<std::int16_t>& samples) {
    // With three samples the layout is: format chunk at byte 12, LIST at 36, its size field at 40,
    // data chunk at 48, end at 62. The hostile cases patch and quote these offsets, so a change
    // here moves them.
    Bytes chunks, data;
    PutChunk(chunks, "fmt ", Format(1, 1, 8000, 16, 2));
    PutChunk(chunks, "LIST", Bytes{'a', 'b', 'c'});
    for (std::int16_t s : samples)
        Put16(data, static_cast<std::uint16_t>(s));
    PutChunk(chunks, "data", data);
    return Riff(chunks);
}

// For files that must be accepted. A refusal is recorded with its text but does not stop the test,
// because the fatal gtest macros cannot be used in a function that returns a value.
WavAudio Decoded(const Bytes& bytes) {
    WavAudio audio;
    std::string error;
    EXPECT_TRUE(tessak::DecodeWav(bytes.data(), bytes.size(), audio, error)) << error;
    return audio;
}

// For files that must be refused. The audio starts with one recognisable sample, so a decoder that
// clears or half fills its output before it finds the error is caught.
std::string Refusal(const Bytes& bytes) {
    WavAudio audio{1, 1, WavEncoding::Pcm16, {0.25f}};
    std::string error;
    EXPECT_FALSE(tessak::DecodeWav(bytes.data(), bytes.size(), audio, error));
    EXPECT_EQ(audio.samples, std::vector<float>{0.25f}) << "untouched when refused";
    return error;
}

// Each case pairs what is written with what must come back, since 16-bit encoding changes some
// values: 1.5 becomes 32767 / 32768, the largest 16-bit sample, while Float32 keeps 3.0 as it is.
TEST(WavFile, WhatIsWrittenReadsBack) {
    struct Case {
        WavAudio written;
        std::vector<float> read;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        // Captured samples stay exact; beyond ±1 saturates; a NaN is silence.
        {{8000, 1, WavEncoding::Pcm16, {-1.0f, 0.5f, 32767 / 32768.0f, 1.5f, -2.0f, nan, 0.0f}},
         {-1.0f, 0.5f, 32767 / 32768.0f, 32767 / 32768.0f, -1.0f, 0.0f, 0.0f}},
        {{44100, 2, WavEncoding::Float32, {-1.5f, 0.1f, 3.0f, -0.0f}}, {-1.5f, 0.1f, 3.0f, -0.0f}},
        {{96000, 1, WavEncoding::Float32, {}}, {}},
    };
    // All cases share one path, so the later ones also test writing over an existing file. The
    // listing after each write must show that file alone, so a leftover temporary file fails the
    // test.
    tessak::test::ScratchDirectory dir;
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(tessak::WriteWav(dir / "a.wav", c.written, error)) << error;
        WavAudio read;
        ASSERT_TRUE(tessak::ReadWav(dir / "a.wav", read, error)) << error;
        EXPECT_EQ(read.rate, c.written.rate);
        EXPECT_EQ(read.channels, c.written.channels);
        EXPECT_EQ(read.encoding, c.written.encoding);
        EXPECT_EQ(read.samples, c.read);
        for (const auto& entry : std::filesystem::directory_iterator(dir / ""))
            EXPECT_EQ(entry.path().filename(), "a.wav") << "left behind";
    }
}

// Compares the encoder's output byte for byte with a file built by hand, so an extra chunk,
// another chunk order or a wrong size field fails even if this library could read it back.
TEST(WavFile, A16BitFileIsTheCanonicalOneOtherReadersOpen) {
    Bytes encoded;
    std::string error;
    ASSERT_TRUE(tessak::EncodeWav({8000, 1, WavEncoding::Pcm16, {0.5f, -0.5f}}, encoded, error));
    Bytes expected;
    Bytes data;
    // 0.5 * 32768 = 16384. The negative sample goes through uint16_t to give its two's complement
    // bits, 0xC000.
    Put16(data, 16384);
    Put16(data, static_cast<std::uint16_t>(-16384));
    Bytes chunks;
    PutChunk(chunks, "fmt ", Format(1, 1, 8000, 16, 2));
    PutChunk(chunks, "data", data);
    EXPECT_EQ(encoded, Riff(chunks));

    // Python's own reader, where the machine has one.
    if (std::system("/usr/bin/python3 -c 'import wave' 2>/dev/null") != 0)
        GTEST_SKIP() << "no Python to read the file";
    tessak::test::ScratchDirectory dir;
    // Four samples in two channels are two frames of 2-byte samples, hence the expected line "2
    // 22050 2 2": channels, rate, sample width, frames.
    ASSERT_TRUE(
        tessak::WriteWav(dir / "p.wav", {22050, 2, WavEncoding::Pcm16, {0, 0, 0.5f, 0.5f}}, error));
    // The / of ScratchDirectory binds tighter than +, so the path is joined first and then placed
    // between the quotes.
    const std::string command = "/usr/bin/python3 -c \"import wave; w = wave.open('" +
                                dir / "p.wav" +
                                "'); print(w.getnchannels(), w.getframerate(), w.getsampwidth(), "
                                "w.getnframes())\"";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    // Blocks until Python prints its line. If Python rejects the file it prints nothing to the
    // pipe, and fgets returns null.
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_STREQ(line, "2 22050 2 2\n");
}

TEST(WavFile, ExtensibleFloatFilesAndOddChunksAreRead) {
    // In an extensible format chunk the code 0xFFFE only says that the real format follows in the
    // extension.
    Bytes extensible = Format(0xFFFE, 1, 16000, 32, 4);
    // The extension's length: 2 bytes of valid bits, 4 of channel mask and 16 of sub-format, the
    // last made of the code 3 and the 14 bytes of tail. The whole body is 16 + 2 + 22 = 40 bytes.
    Put16(extensible, 22);
    Put16(extensible, 32);
    Put32(extensible, 4);
    Put16(extensible, 3); // float
    const unsigned char tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    extensible.insert(extensible.end(), tail, tail + 14);
    Bytes data;
    Put32(data, 0x3F000000); // 0.5f
    Bytes chunks;
    PutChunk(chunks, "fmt ", extensible);
    PutChunk(chunks, "data", data);
    const WavAudio audio = Decoded(Riff(chunks));
    // Float32 can only come from the sub-format here, as the leading code is 0xFFFE.
    EXPECT_EQ(audio.encoding, WavEncoding::Float32);
    EXPECT_EQ(audio.rate, 16000);
    EXPECT_EQ(audio.samples, std::vector<float>{0.5f});

    // The odd LIST chunk precedes the data, so a reader that forgets its padding byte looks for
    // the next tag one byte early and misses the samples.
    EXPECT_EQ(Decoded(Pcm16File({-32768, 16384})).samples, (std::vector<float>{-1.0f, 0.5f}));
    // Each frame is averaged over its channels: (0.5 + 0.0) / 2 = 0.25 and (-1.0 + 1.0) / 2 = 0.
    EXPECT_EQ(tessak::MonoSamples({8000, 2, WavEncoding::Float32, {0.5f, 0.0f, -1.0f, 1.0f}}),
              (std::vector<float>{0.25f, 0.0f}));
}

TEST(WavFile, HostileFilesAreRefusedWithTheirReason) {
    const Bytes good = Pcm16File({1, 2, 3});
    // Overwrites four bytes of the good file, little-endian, and leaves the rest as it was. Offset
    // 0 holds the RIFF tag, where adding 1 turns the R into an S; offset 40 holds the size of the
    // LIST chunk.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
        return b;
    };
    // Riff computes a matching overall size, so these files pass the length check and are refused
    // for what their chunks contain.
    auto chunks = [](std::initializer_list<std::pair<const char*, Bytes>> list) {
        Bytes b;
        for (const auto& [tag, body] : list)
            PutChunk(b, tag, body);
        return Riff(b);
    };
    const Bytes pcm = Format(1, 1, 8000, 16, 2);
    // The reason may be just a fragment of the message, as it is searched for anywhere in the
    // text.
    struct Case {
        const char* what;
        Bytes bytes;
        std::string reason;
    };
    const Case cases[] = {
        {"empty", {}, "it has 0 bytes, fewer than a WAV header"},
        {"cut short", Bytes(good.begin(), good.begin() + 30),
         "its header claims 62 bytes, and the file has 30 (cut short?)"},
        {"no RIFF", patched(0, 0x46464952 + 1), "it does not begin with RIFF ... WAVE"},
        {"a chunk beyond the file", patched(40, 0x7FFFFFF0), "chunk 'LIST' at byte 36 claims"},
        {"a tag that is no text, beyond the file",
         [&] {
             // The size field ends at byte 44 of 62, so 18 bytes follow.
             Bytes b = patched(40, 0x7FFFFFF0);
             // Replaces the L of LIST with a byte that cannot be printed. The message then shows
             // the tag in hex: 01, followed by 49 53 54 for "IST".
             b[36] = 0x01;
             return b;
         }(),
         "chunk of tag 01495354 at byte 36 claims 2147483632 bytes, and 18 follow"},
        {"mu-law", chunks({{"fmt ", Format(7, 1, 8000, 8, 1)}, {"data", {0}}}),
         "format 7 with 8 bits; only 16-bit PCM (1) and 32-bit float (3) are read"},
        {"24-bit", chunks({{"fmt ", Format(1, 1, 8000, 24, 3)}, {"data", {0, 0, 0}}}),
         "format 1 with 24 bits"},
        {"no channels", chunks({{"fmt ", Format(1, 0, 8000, 16, 0)}, {"data", {}}}),
         "it has 0 channels"},
        {"no rate", chunks({{"fmt ", Format(1, 1, 0, 16, 2)}, {"data", {}}}), "rate 0"},
        {"frames that do not fit", chunks({{"fmt ", Format(1, 2, 8000, 16, 2)}, {"data", {}}}),
         "frames of 2 bytes do not hold 2 samples of 16 bits"},
        {"half a sample", chunks({{"fmt ", pcm}, {"data", {1, 2, 3}}}),
         "data chunk of 3 bytes is no whole number of 2-byte frames"},
        {"short format", chunks({{"fmt ", Bytes(pcm.begin(), pcm.begin() + 14)}}),
         "format chunk has 14 bytes"},
        {"data first", chunks({{"data", {0, 0}}, {"fmt ", pcm}}), "before any format chunk"},
        {"two formats", chunks({{"fmt ", pcm}, {"fmt ", pcm}}), "a second format chunk"},
        {"no data", chunks({{"fmt ", pcm}}), "it has no data chunk"},
        {"no format", chunks({{"LIST", {}}}), "it has no format chunk"},
        {"an unknown extensible format",
         [&] {
             // Fills the 24 bytes after the basic fields with 0xEE, so the sub-format is none that
             // is known. The message reports format 0, not the filler.
             Bytes f = Format(0xFFFE, 1, 8000, 16, 2);
             f.resize(40, 0xEE);
             return chunks({{"fmt ", f}, {"data", {0, 0}}});
         }(),
         "format 0 with 16 bits"},
    };
    for (const Case& c : cases) {
        const std::string error = Refusal(c.bytes);
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(error.rfind("not a WAV file that can be read: ", 0), 0u)
            << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// A file too large to be a WAV file this reader takes is refused before it is read: the test's
// file is sparse, so nothing of it is on disk or in memory.
TEST(WavFile, FilesAreRefusedWithTheirPathWhenTheyCannotBeRead) {
    tessak::test::ScratchDirectory dir;
    const std::string huge = dir / "huge.wav";
    std::FILE* file = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Seeks to 3 * 2^30 = 3221225472, and the byte written there makes the length 3221225473, the
    // number in the expected message. The shift needs a long of 64 bits.
    ASSERT_EQ(std::fseek(file, 3L << 30, SEEK_SET), 0);
    std::fputc(0, file);
    std::fclose(file);
    const std::string fifo = dir / "fifo.wav";
    // No one opens the other end, so a plain blocking open in ReadWav would hang the test instead
    // of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {dir / "missing.wav", "cannot read " + dir / "missing.wav" + ": No such file"},
        {huge, "cannot read " + huge + ": the file has 3221225473 bytes, more than the"},
        {fifo, "cannot read " + fifo + ": it is not a regular file"}, // and no wait for a writer
        {"/dev/zero", "cannot read /dev/zero: it is not a regular file"},
        {dir / "", "cannot read " + dir / "" + ": it is a folder"},
    };
    for (const Case& c : cases) {
        WavAudio audio;
        std::string error;
        EXPECT_FALSE(tessak::ReadWav(c.path, audio, error));
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
    // One string serves all the refused writes below, and each is compared in full, so WriteWav
    // has to replace the old text rather than append to it.
    std::string error;
    EXPECT_FALSE(
        tessak::WriteWav(dir / "no-folder/a.wav", {8000, 1, WavEncoding::Pcm16, {}}, error));
    EXPECT_EQ(error, "cannot write " + dir / "no-folder/a.wav" + ": No such file or directory");
    // The last two refusals concern the audio itself, so their messages carry no path: a rate of
    // 0, then one sample where a frame needs two.
    EXPECT_FALSE(tessak::WriteWav(dir / "a.wav", {0, 1, WavEncoding::Pcm16, {}}, error));
    EXPECT_EQ(error, "cannot write WAV: the rate 0 is not a rate");
    EXPECT_FALSE(tessak::WriteWav(dir / "a.wav", {8000, 2, WavEncoding::Pcm16, {0.0f}}, error));
    EXPECT_EQ(error, "cannot write WAV: 1 samples are no whole number of frames of 2 channels");
}

// What is already at the path, or beside it under a name that could be guessed, is neither
// written through nor replaced: a link someone left where the temporary file would go, a FIFO
// (or a device) at the path itself. A link at the path is followed and stays a link.
TEST(WavFile, WritingGoesToTheFileItNamesAndNowhereElse) {
    tessak::test::ScratchDirectory dir;
    const WavAudio audio{8000, 1, WavEncoding::Pcm16, {0.5f}};
    std::string error;
    // The guessable names all link to this file, so a writer that opened one of them as its
    // temporary file would overwrite "kept".
    tessak::test::WriteFileBytes(dir / "victim", "kept");
    for (const char* guess : {"a.wav.partial", "a.wav.tmp", "a.wav~"})
        ASSERT_EQ(symlink((dir / "victim").c_str(), (dir / guess).c_str()), 0);
    ASSERT_TRUE(tessak::WriteWav(dir / "a.wav", audio, error)) << error;
    EXPECT_EQ(tessak::test::Contents(dir / "victim"), "kept");
    // A file written again keeps its permissions: a private recording stays private.
    ASSERT_EQ(chmod((dir / "a.wav").c_str(), 0600), 0);
    ASSERT_TRUE(tessak::WriteWav(dir / "a.wav", audio, error)) << error;
    struct stat written {};
    ASSERT_EQ(stat((dir / "a.wav").c_str(), &written), 0);
    // The mask drops the file type from st_mode and leaves the permission bits with the set-id and
    // sticky bits.
    EXPECT_EQ(written.st_mode & 07777, 0600u);

    ASSERT_EQ(mkfifo((dir / "fifo.wav").c_str(), 0600), 0);
    // As with reading, opening a FIFO that has no reader could block, so the refusal must come
    // without waiting for one.
    EXPECT_FALSE(tessak::WriteWav(dir / "fifo.wav", audio, error));
    EXPECT_EQ(error, "cannot write " + dir / "fifo.wav" + ": it is not a regular file");
    struct stat status {};
    ASSERT_EQ(lstat((dir / "fifo.wav").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO was replaced";
    EXPECT_FALSE(tessak::WriteWav(dir / "", audio, error));
    EXPECT_EQ(error, "cannot write " + dir / "" + ": it is a folder");

    // A relative target is resolved from the link's own folder, so this points at the a.wav beside
    // it whatever the working directory is.
    ASSERT_EQ(symlink("a.wav", (dir / "link.wav").c_str()), 0);
    // Writes no samples on purpose: a.wav held one until now, so reading it back empty proves that
    // the write went through the link.
    ASSERT_TRUE(tessak::WriteWav(dir / "link.wav", {8000, 1, WavEncoding::Pcm16, {}}, error))
        << error;
    // lstat describes the link itself, where stat would follow it and report a regular file in
    // either case.
    ASSERT_EQ(lstat((dir / "link.wav").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link was replaced";
    WavAudio read;
    ASSERT_TRUE(tessak::ReadWav(dir / "a.wav", read, error)) << error;
    EXPECT_TRUE(read.samples.empty()) << "the linked file was not written";
}

} // namespace
