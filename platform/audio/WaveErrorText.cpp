/*
 * Turns a wave result code into English text in the caller's buffer. A switch gives the fixed
 * string of a known code, and the copy is cut to the buffer and terminated. An unknown code gets
 * the text of MMSYSERR_BADERRNUM, and that code is also the return value.
 */
#include <cstring>

#include "audio/WaveApi.h"

namespace tessak::platform {
namespace {

// Returns null for a code it does not know, so the caller can choose both the substitute text and
// the result. The strings are literals and need no release.
const char* TextOf(MMRESULT result) {
    switch (result) {
    case MMSYSERR_NOERROR:
        return "The audio operation completed without error.";
    case MMSYSERR_ERROR:
        return "The audio device reported an unspecified error.";
    case MMSYSERR_BADDEVICEID:
        return "No audio device has this device number.";
    case MMSYSERR_NOTENABLED:
        return "The audio driver could not be enabled.";
    case MMSYSERR_ALLOCATED:
        return "The audio device is already in use.";
    case MMSYSERR_INVALHANDLE:
        return "The audio device handle is not valid.";
    case MMSYSERR_NODRIVER:
        return "No audio device was found, or the device has been removed.";
    case MMSYSERR_NOMEM:
        return "There is not enough memory for the audio operation.";
    case MMSYSERR_NOTSUPPORTED:
        return "The audio device does not support this operation.";
    case MMSYSERR_BADERRNUM:
        return "This audio error number has no text.";
    case MMSYSERR_INVALFLAG:
        return "A flag given to the audio function is not valid.";
    case MMSYSERR_INVALPARAM:
        return "A parameter given to the audio function is not valid.";
    case MMSYSERR_HANDLEBUSY:
        return "The audio device is busy with a request from another thread.";
    case WAVERR_BADFORMAT:
        return "The audio device does not accept this sound format.";
    case WAVERR_STILLPLAYING:
        return "Audio buffers are still queued on the device.";
    case WAVERR_UNPREPARED:
        return "The audio buffer has not been prepared.";
    case WAVERR_SYNC:
        return "The audio device can only be opened synchronously.";
    case WAVERR_NOCHOSENINPUT:
        return "No input device has the name or number that TESSAK_INPUT_DEVICE gives.";
    case WAVERR_NOCHOSENOUTPUT:
        return "No output device has the name or number that TESSAK_OUTPUT_DEVICE gives.";
    default:
        return nullptr;
    }
}

} // namespace

// Asking for MMSYSERR_BADERRNUM itself succeeds, since that code has a text of its own.
MMRESULT GetWaveErrorText(MMRESULT result, LPSTR text, UINT size) {
    // A size of 0 has no room even for the terminator, and `size - 1` below would wrap round to
    // the largest UINT.
    if (!text || size == 0) return MMSYSERR_INVALPARAM;
    const char* known = TextOf(result);
    const char* shown = known ? known : TextOf(MMSYSERR_BADERRNUM);
    // One byte stays free for the terminator: size 8 and "The audio device is already in use."
    // give "The aud". A cut text still counts as success.
    const std::size_t length = std::min<std::size_t>(std::strlen(shown), size - 1);
    std::memcpy(text, shown, length);
    text[length] = '\0';
    return known ? MMSYSERR_NOERROR : MMSYSERR_BADERRNUM;
}

} // namespace tessak::platform
