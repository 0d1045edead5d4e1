// SoundStream: playback through the output slots, and replay of raw float files.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>

#include "ListenerCall.h"
#include "frame/FrameworkNew.h"
#include "tessak/SoundStream.h"
#include "tessak/platform/crt.h"
#include "tessak/platform/fdstream.h"

namespace {

constexpr float kPlayScale = 32768.0f;

// Truncates toward zero; values beyond the 16-bit range saturate, and NaN becomes silence.
std::int16_t ToSample(float value) {
    const float scaled = value * kPlayScale;
    if (std::isnan(scaled)) return 0;
    return static_cast<std::int16_t>(std::clamp(std::trunc(scaled), -32768.0f, 32767.0f));
}

// The device sets WHDR_DONE from its own thread.
DWORD SlotFlags(WAVEHDR& slot) {
    return std::atomic_ref<DWORD>(slot.dwFlags).load(std::memory_order_acquire);
}

} // namespace

int SoundStream::OpenOutDevice() {
    ListenerCall call(*this, &m_playbackRuns);
    const UINT count = waveOutGetNumDevs();
    const WAVEFORMATEX format = CaptureFormat();
    MMRESULT result = MMSYSERR_NODRIVER; // what the box says when there is no device at all
    for (UINT id = 0; id < count; ++id) {
        WAVEOUTCAPSA caps{};
        const MMRESULT queried = waveOutGetDevCapsA(id, &caps, sizeof caps);
        if (!AnnounceTrying("WaveOut", queried, caps.szPname) || call.Superseded()) return -1;
        if ((result = queried) != MMSYSERR_NOERROR) continue;
        // Told of each finished block (when there is a stream window), so that a device that
        // goes away while playing is reported when it happens, not at the next Play.
        result = waveOutOpen(&m_out, id, &format, reinterpret_cast<DWORD_PTR>(GetSafeHwnd()), 0,
                             CALLBACK_WINDOW);
        if (result == MMSYSERR_NOERROR) break;
        m_out = nullptr;
    }
    if (m_out) return Tell("succeeded.") && !call.Superseded() ? 1 : -1;
    ReportError(result, waveOutGetErrorTextA);
    SetState(Failed);
    return 0;
}

void SoundStream::FreeSlot(WAVEHDR& slot) {
    delete[] reinterpret_cast<std::int16_t*>(slot.lpData);
    slot.lpData = nullptr;
    slot.dwFlags = 0;
}

void SoundStream::RecycleSlot(WAVEHDR& slot) {
    waveOutUnprepareHeader(m_out, &slot, sizeof(WAVEHDR));
    FreeSlot(slot);
}

// Recycles the finished slots and returns the highest-numbered free one, or −1.
int SoundStream::ChooseSlot() {
    int chosen = -1;
    for (int i = 0; i < kTableSize; ++i) {
        if (SlotFlags(m_outSlots[i]) & WHDR_DONE) RecycleSlot(m_outSlots[i]);
        if (SlotFlags(m_outSlots[i]) == 0) chosen = i;
    }
    return chosen;
}

void SoundStream::Play(float* samples, int count, int rate) {
    if (!samples || count < 1 || rate < 1) return;
    if (rate != m_sampleRate) CloseOutDevice();
    if (!m_out) {
        ListenerCall call(*this);
        m_sampleRate = rate;
        const int opened = OpenOutDevice();
        if (opened == 0) {
            Message("Unable to open output device.\n");
            return;
        }
        // A listener took the search over: the block follows what it left open at this rate.
        if (opened < 0 && (!call.StreamAlive() || !m_out || m_sampleRate != rate)) return;
    }
    QueueBlock(samples, count);
}

void SoundStream::QueueBlock(const float* samples, int count) {
    const int chosen = ChooseSlot();
    if (chosen < 0) {
        Message("WaveOut: Ran out of buffers.");
        return;
    }
    auto* buffer = tessak::NewArray<std::int16_t>(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        buffer[i] = ToSample(samples[i]);
    WAVEHDR& slot = m_outSlots[chosen];
    slot.lpData = reinterpret_cast<LPSTR>(buffer);
    slot.dwBufferLength = 2 * static_cast<DWORD>(count);
    MMRESULT result = waveOutPrepareHeader(m_out, &slot, sizeof(WAVEHDR));
    if (result == MMSYSERR_NOERROR) result = waveOutWrite(m_out, &slot, sizeof(WAVEHDR));
    if (result != MMSYSERR_NOERROR) {
        ReportError(result, waveOutGetErrorTextA);
        SetState(Failed);
        RecycleSlot(slot); // the block is not played: its buffer and slot are free again
    }
}

// Every block of a device that went away is returned: the first return reports it like a write
// that fails, and releases the device, so the next Play looks for one again.
LRESULT SoundStream::OnOutblock(WPARAM device, LPARAM) {
    if (!m_out || reinterpret_cast<HWAVEOUT>(device) != m_out) return 0;
    const MMRESULT state = waveOutGetDeviceState(m_out);
    if (state == MMSYSERR_NOERROR) return 0;
    CloseOutDevice();
    SetState(Failed);
    char text[128];
    waveOutGetErrorTextA(state, text, sizeof text);
    ShowFailure(text);
    const std::string told = std::string("WaveOut: ") + text;
    Tell(told.c_str());
    return 0;
}

void SoundStream::CloseOutDevice() {
    ++m_playbackRuns; // a search in progress gives way to the close
    if (!m_out) return;
    waveOutReset(m_out);
    for (WAVEHDR& slot : m_outSlots)
        if (SlotFlags(slot) & WHDR_DONE) RecycleSlot(slot);
    waveOutClose(m_out);
    m_out = nullptr;
}

void SoundStream::PlayFile(const char* path) {
    if (m_blockLength == 0) return;
    // Whole 4-byte samples only, so that no block starts inside a sample.
    const int readLength = std::max(4, m_blockLength & ~3);
    // One second of samples, at most at the highest rate a device takes: a rate that no device
    // took may have been set.
    const std::size_t streamBytes =
        4 * static_cast<std::size_t>(std::min(m_sampleRate, kMaxSampleRate));
    auto streamBuffer = std::make_unique<char[]>(streamBytes);
    auto block = std::make_unique<float[]>(static_cast<std::size_t>(m_blockLength));
    const int fd = _open(path, _O_RDONLY | _O_BINARY);
    if (fd == -1) {
        Message("Unable to open file.");
        return;
    }
    {
        tessak::platform::FdInputStream in(fd, streamBuffer.get(),
                                           static_cast<std::streamsize>(streamBytes));
        for (;;) {
            in.read(reinterpret_cast<char*>(block.get()), readLength);
            const std::streamsize got = in.gcount();
            if (got == 0) break;
            if (!SendToListeners(m_dataMessages, reinterpret_cast<WPARAM>(block.get()),
                                 static_cast<LPARAM>(got / 4)))
                break; // a listener destroyed the stream
        }
    }
    _close(fd);
}
