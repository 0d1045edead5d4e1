/*
 * Checks the texts that waveInGetErrorTextA and waveOutGetErrorTextA give for result codes: known
 * codes have distinct texts shared by both functions, while an unknown code, a short buffer and a
 * null buffer each have a defined outcome.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tessak/platform/mmsystem.h"

namespace {

TEST(WaveErrorText, EveryCodeHasItsOwnText) {
    const MMRESULT codes[] = {MMSYSERR_NOERROR,    MMSYSERR_ERROR,     MMSYSERR_BADDEVICEID,
                              MMSYSERR_NOTENABLED, MMSYSERR_ALLOCATED, MMSYSERR_INVALHANDLE,
                              MMSYSERR_NODRIVER,   MMSYSERR_NOMEM,     MMSYSERR_NOTSUPPORTED,
                              MMSYSERR_BADERRNUM,  MMSYSERR_INVALFLAG, MMSYSERR_INVALPARAM,
                              MMSYSERR_HANDLEBUSY, WAVERR_BADFORMAT,   WAVERR_STILLPLAYING,
                              WAVERR_UNPREPARED,   WAVERR_SYNC};
    std::set<std::string> texts;
    for (MMRESULT code : codes) {
        char text[128];
        EXPECT_EQ(waveInGetErrorTextA(code, text, sizeof text), MMSYSERR_NOERROR) << code;
        EXPECT_GT(std::strlen(text), 10u) << code;
        texts.insert(text);
        char same[128];
        waveOutGetErrorTextA(code, same, sizeof same);
        EXPECT_STREQ(text, same);
    }
    // The set drops duplicates, so two codes sharing a text would leave fewer than the 17 listed.
    EXPECT_EQ(texts.size(), std::size(codes));
}

TEST(WaveErrorText, UnknownCodesAndShortBuffers) {
    char text[128];
    // The unknown code is refused, yet the buffer is still filled, with the text of
    // MMSYSERR_BADERRNUM.
    EXPECT_EQ(waveInGetErrorTextA(999, text, sizeof text), MMSYSERR_BADERRNUM);
    char none[128];
    waveInGetErrorTextA(MMSYSERR_BADERRNUM, none, sizeof none);
    EXPECT_STREQ(text, none);
    // Room for five characters and the terminator: the text is cut and the call still succeeds.
    char small[6];
    EXPECT_EQ(waveInGetErrorTextA(WAVERR_BADFORMAT, small, sizeof small), MMSYSERR_NOERROR);
    EXPECT_EQ(std::strlen(small), 5u);
    EXPECT_EQ(waveInGetErrorTextA(0, nullptr, 10), MMSYSERR_INVALPARAM);
}

} // namespace
