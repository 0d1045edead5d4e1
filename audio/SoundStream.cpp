// SoundStream: construction, listeners, the stream window, the input device and the handling
// of returned blocks.
#include "tessak/SoundStream.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "ListenerCall.h"
#include "frame/DeviceStatusBoard.h"
#include "frame/FrameworkNew.h"

namespace {

// Set while the library is loaded and no StreamTo has created a stream window yet.
std::atomic<bool> firstWindow{true};

// Maps the 16-bit range onto -1.0 up to just under 1.0: -32768 becomes -1.0 and 16384 becomes 0.5.
// The factor is a power of two, so the scaling loses no precision.
constexpr float kSampleScale = 1.0f / 32768.0f;

} // namespace

BEGIN_MESSAGE_MAP(SoundStream, CWnd)
ON_MESSAGE(MM_WIM_DATA, OnInblock)
ON_MESSAGE(MM_WOM_DONE, OnOutblock)
END_MESSAGE_MAP()

SoundStream::SoundStream() : m_floats(tessak::NewArray<float>(kMaxBlockSamples)) {}

// Mono 16-bit PCM, so a sample frame is 2 bytes; a rate of 8000 gives 16000 bytes per second.
// OpenOutDevice uses it too, so capture and playback share m_sampleRate.
WAVEFORMATEX SoundStream::CaptureFormat() const {
    const auto perSecond = static_cast<DWORD>(m_sampleRate);
    return {WAVE_FORMAT_PCM, 1, perSecond, 2 * perSecond, 2, 16, 0};
}

SoundStream::~SoundStream() {
    ListenerCall::StreamDestroyed(m_calls);
    Stop();
    FreeBuffers();
    delete[] m_floats;
    CloseOutDevice();
    tessak::ForgetDevice(this);
}

bool SoundStream::SetSampleRate(int rate) {
    if (rate < 1) return false;
    if (rate != m_sampleRate) CloseOutDevice(); // the open output device plays at the old rate
    m_sampleRate = rate;
    return true;
}

int SoundStream::SampleRate() const {
    return m_sampleRate;
}

void SoundStream::StreamTo(HWND window, UINT textMessage, UINT dataMessage, int samplesPerBlock) {
    if (firstWindow.exchange(false)) {
        const RECT rect{0, 0, 10, 10};
        if (!Create(nullptr, "SoundStream Window", WS_CHILD, rect, CWnd::FromHandle(window), 0,
                    nullptr))
            ShowFailure("Couldn't create transparent SoundStream window!");
    }
    if (m_listenerCount == kTableSize) return;
    m_listeners[m_listenerCount] = window;
    m_textMessages[m_listenerCount] = textMessage;
    m_dataMessages[m_listenerCount] = dataMessage;
    ++m_listenerCount;
    m_listenersPresent = TRUE;
    m_blockLength = 2 * std::clamp(samplesPerBlock, 1, kMaxBlockSamples);
}

void SoundStream::Message(const char* text) {
    Tell(text);
}

// False means a listener destroyed the stream, and the caller must return without touching a
// member. The text may live on the caller's stack, because the send returns only after the handler
// has.
bool SoundStream::Tell(const char* text) {
    return SendToListeners(m_textMessages, reinterpret_cast<WPARAM>(text), 0);
}

bool SoundStream::SendToListeners(const UINT* messages, WPARAM wParam, LPARAM lParam) {
    ListenerCall call(*this);
    // The count is read afresh each round, so a handler that calls Clear ends the loop, and a
    // listener added meanwhile gets this message too.
    for (int i = 0; i < m_listenerCount; ++i) {
        ::SendMessageA(m_listeners[i], messages[i], wParam, lParam);
        if (!call.StreamAlive()) return false;
    }
    return true;
}

void SoundStream::Clear() {
    // The table entries stay but are out of reach. Recording goes on, without anyone to send to.
    m_listenerCount = 0;
    m_listenersPresent = FALSE;
}

bool SoundStream::AnnounceTrying(const char* direction, MMRESULT queried, const char* name) {
    char trying[sizeof "WaveOut: Trying ..." + MAXPNAMELEN];
    std::snprintf(trying, sizeof trying, "%s: Trying %s...", direction,
                  queried == MMSYSERR_NOERROR ? name : "unnamed device");
    return Tell(trying);
}

void SoundStream::ReportError(MMRESULT result, MMRESULT (*text)(MMRESULT, LPSTR, UINT)) {
    char buffer[128];
    text(result, buffer, sizeof buffer);
    ShowFailure(buffer);
}

// Kept before the box is shown, so that a client reading the status meanwhile already sees it.
void SoundStream::ShowFailure(const char* text) {
    tessak::RecordFailure(this, text);
    AfxMessageBox(text, MB_OK, 0);
}

void SoundStream::SetState(State state) {
    m_state = state;
    tessak::RecordRunning(this, state == Recording);
}

int SoundStream::OpenInDevice() {
    ListenerCall call(*this, &m_captureRuns);
    const UINT count = waveInGetNumDevs();
    m_in = nullptr;
    SetState(Idle);
    const WAVEFORMATEX format = CaptureFormat();
    MMRESULT result = MMSYSERR_NODRIVER; // what the box says when there is no device at all
    for (UINT id = 0; id < count; ++id) {
        WAVEINCAPSA caps{};
        const MMRESULT queried = waveInGetDevCapsA(id, &caps, sizeof caps);
        if (!AnnounceTrying("WaveIn", queried, caps.szPname) || call.Superseded()) return -1;
        if ((result = queried) != MMSYSERR_NOERROR) continue;
        result = waveInOpen(&m_in, id, &format, reinterpret_cast<DWORD_PTR>(GetSafeHwnd()), 0,
                            CALLBACK_WINDOW);
        if (result == MMSYSERR_NOERROR) break;
        m_in = nullptr;
        char text[128];
        waveInGetErrorTextA(result, text, sizeof text);
        if (!Tell(text) || call.Superseded()) return -1;
    }
    if (m_in) return Tell("succeeded.") && !call.Superseded() ? 1 : -1;
    ReportError(result, waveInGetErrorTextA);
    SetState(Failed);
    return 0;
}

void SoundStream::FreeBuffers() {
    for (WAVEHDR*& header : m_inHeaders) {
        if (!header) continue;
        delete[] reinterpret_cast<std::int16_t*>(header->lpData);
        delete header;
        // Cleared so that a repeated call, or ReleaseInDevice before the next allocation, skips
        // the entry.
        header = nullptr;
    }
}

void SoundStream::AllocBuffers() {
    FreeBuffers();
    for (WAVEHDR*& header : m_inHeaders) {
        header = tessak::NewObject<WAVEHDR>();
        header->lpData = reinterpret_cast<LPSTR>(tessak::NewArray<std::int16_t>(m_blockLength / 2));
        header->dwBufferLength = static_cast<DWORD>(m_blockLength);
        // waveInPrepareHeader expects the flags to be cleared beforehand.
        header->dwFlags = 0;
    }
}

void SoundStream::Start() {
    if (!m_listenersPresent) return;
    if (m_state == Recording) return;
    Stop(); // a device still open after a failure gives its buffers back before they are replaced
    if (OpenInDevice() != 1) return;
    AllocBuffers();
    for (WAVEHDR* header : m_inHeaders) {
        MMRESULT result = waveInPrepareHeader(m_in, header, sizeof(WAVEHDR));
        if (result == MMSYSERR_NOERROR) result = waveInAddBuffer(m_in, header, sizeof(WAVEHDR));
        if (result != MMSYSERR_NOERROR) {
            ReportError(result, waveInGetErrorTextA);
            ReleaseInDevice();
            SetState(Stopped);
            return;
        }
    }
    m_lostSamples = 0;
    m_captureTime = {};
    waveInStart(m_in);
    SetState(Recording);
}

void SoundStream::ReleaseInDevice() {
    // The reset returns the queued buffers; a header still in the queue can be neither unprepared
    // nor left behind by the close.
    waveInReset(m_in);
    for (WAVEHDR* header : m_inHeaders)
        if (header) waveInUnprepareHeader(m_in, header, sizeof(WAVEHDR));
    waveInClose(m_in);
    m_in = nullptr;
}

// Acts whenever a device is open, also after a failure (state 1) left one open; the state word
// changes only when recording was running, so Stop in any other state changes nothing visible.
void SoundStream::Stop() {
    ++m_captureRuns; // a search in progress gives way to the stop
    if (!m_in) return;
    const bool recording = m_state == Recording;
    ReleaseInDevice();
    if (recording) SetState(Stopped);
}

bool SoundStream::IsCurrentBlock(WPARAM device, const WAVEHDR* header) const {
    if (!m_in || reinterpret_cast<HWAVEIN>(device) != m_in) return false;
    // Compares addresses without reading the header, since a late message may name one that has
    // been freed.
    return std::find(std::begin(m_inHeaders), std::end(m_inHeaders), header) !=
           std::end(m_inHeaders);
}

LRESULT SoundStream::OnInblock(WPARAM device, LPARAM address) {
    if (m_state != Recording) return 0;
    auto* header = reinterpret_cast<WAVEHDR*>(address);
    if (!IsCurrentBlock(device, header)) return 0;
    const int count = static_cast<int>(
        std::min<DWORD>(header->dwBytesRecorded / 2, static_cast<DWORD>(kMaxBlockSamples)));
    const auto* samples = reinterpret_cast<const std::int16_t*>(header->lpData);
    for (int i = 0; i < count; ++i)
        m_floats[i] = static_cast<float>(samples[i]) * kSampleScale;
    NoteCaptureTime(*header);
    if (!ReportLostSamples() || !SendBlock(m_floats, count)) return 0; // the stream is gone
    // A listener may have stopped or restarted recording meanwhile; the header is then no longer
    // this recording's to queue.
    if (m_state == Recording && IsCurrentBlock(device, header)) RequeueBlock(header);
    return 0;
}

bool SoundStream::ReportLostSamples() {
    ULONGLONG lost = 0;
    if (waveInGetLostSamples(m_in, &lost) != MMSYSERR_NOERROR || lost <= m_lostSamples) return true;
    char text[128];
    std::snprintf(text, sizeof text,
                  "WaveIn: Lost %llu samples (%llu since Start): no buffer was free for them.",
                  static_cast<unsigned long long>(lost - m_lostSamples),
                  static_cast<unsigned long long>(lost));
    m_lostSamples = lost;
    return Tell(text);
}

std::uint64_t SoundStream::LostSamples() const {
    return m_lostSamples;
}

void SoundStream::NoteCaptureTime(const WAVEHDR& header) {
    ULONGLONG nanoseconds = 0;
    if (waveInGetCaptureTime(m_in, &header, &nanoseconds) != MMSYSERR_NOERROR) return;
    m_captureTime = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(nanoseconds));
}

std::chrono::steady_clock::time_point SoundStream::CaptureTime() const {
    return m_captureTime;
}

bool SoundStream::SendBlock(const float* samples, int count) {
    return SendToListeners(m_dataMessages, reinterpret_cast<WPARAM>(samples), count);
}

void SoundStream::RequeueBlock(WAVEHDR* header) {
    const MMRESULT result = waveInPrepareHeader(m_in, header, sizeof(WAVEHDR));
    if (result != MMSYSERR_NOERROR) {
        ReportError(result, waveInGetErrorTextA);
        SetState(Failed);
        return;
    }
    waveInAddBuffer(m_in, header, sizeof(WAVEHDR));
}
