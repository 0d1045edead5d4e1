// SoundStream: records 16-bit mono audio from the first input device that takes the sample rate,
// hands every block to up to ten listener windows as float samples, plays float sample arrays,
// and replays raw float files to the listeners.
//
// Listeners receive sent (not posted) messages, so the data is valid only while the message is
// handled:
//   text message   wParam = address of a NUL-terminated text        lParam = 0
//   data message   wParam = address of the float samples             lParam = number of samples
//
// Threading: every member is called on the thread that owns the stream window (the thread of the
// first StreamTo in the process); that thread's message loop must run while recording, since the
// device's MM_WIM_DATA notifications reach OnInblock through it. Only the first StreamTo in the
// process creates a stream window, so one SoundStream per process receives captured blocks.
//
// What this class guarantees where the calling pattern leaves room:
// - Samples per block are limited to 1 … 10000 (a larger block never overruns the float buffer).
// - The input device is reset, its headers unprepared and the device closed before its buffers
//   are freed or replaced: Stop acts whenever a device is open, and Start calls it first.
// - A notification left over from an earlier recording (or an earlier device) is recognised by
//   its device handle, which is never reused, and by its header being one of the current ten; it
//   is ignored without touching the header.
// - Play saturates samples at or beyond ±1.0 to −32768 … 32767 (NaN plays as 0); a count below
//   1, or a rate below 1, does nothing (the sample rate keeps its value); a block whose prepare
//   or write fails is freed with its slot. A rate no device takes goes through the device search
//   like any other and fails there.
// - PlayFile before any StreamTo does nothing (no listener has asked for blocks, and there is no
//   block length); with an odd number of samples per block it reads whole samples only (the
//   block length rounded down to a multiple of 4 bytes, at least one sample), so no block starts
//   in the middle of a sample.
// - A device whose capabilities cannot be read is announced as "WaveIn: Trying unnamed
//   device..." (or WaveOut).
// - A listener's handler may destroy the stream, Clear it, or Stop, Start, Play or
//   CloseOutDevice it. The call that sent the message then stops touching the object once it is
//   destroyed; a fan-out goes on with the listeners still registered; and a device search that
//   the listener started over or stopped gives way to what the listener did (a Play whose search
//   gave way still queues its block when the output device is then open at its rate).
#pragma once

#include "tessak/platform/export.h"

#include <chrono>
#include <cstdint>

#include "tessak/platform/afxwin.h"
#include "tessak/platform/mmsystem.h"

TESSAK_EXPORT_BEGIN

class SoundStream : public CWnd {
public:
    static constexpr int kTableSize = 10;
    static constexpr int kMaxBlockSamples = 10000;
    // The highest rate sound devices take (ALSA's highest standard rate). PlayFile's stream
    // buffer holds one second of samples at the sample rate, and never more than at this one.
    static constexpr int kMaxSampleRate = 768000;

    SoundStream();
    ~SoundStream() override;

    void StreamTo(HWND window, UINT textMessage, UINT dataMessage, int samplesPerBlock);
    void Message(const char* text);
    void Clear();
    void Start();
    void Stop();
    // MM_WIM_DATA: wParam is the device handle, lParam the returned header's address.
    LRESULT OnInblock(WPARAM device, LPARAM header);

    void Play(float* samples, int count, int rate);
    void PlayFile(const char* path);
    void CloseOutDevice();
    // MM_WOM_DONE (the library's own: the output device tells the stream window of each finished
    // block, so that a device that goes away while playing is reported at once). wParam is the
    // device handle.
    LRESULT OnOutblock(WPARAM device, LPARAM header);

    // ---- Additions of this library's own to the class ----------------------------------------
    // The sample rate, set without a Play: the next Start records at it, and PlayFile's stream
    // buffer follows it. Nothing is opened, played or said. An output device open at another
    // rate is closed (what it still plays is cut off), as a Play at the new rate would close it,
    // so the next Play opens the device at its own rate again; a recording in progress keeps its
    // rate until the next Start. False, and nothing changes, for a rate below 1; a rate no device
    // takes is accepted here and refused by the devices at the next Start.
    bool SetSampleRate(int rate);
    // The sample rate: 8000 until a Play at another rate or SetSampleRate changes it.
    int SampleRate() const;
    // Samples the input device captured but lost since the last Start: no buffer was queued to
    // take them, because the blocks came back too late (a listener, or the thread that owns the
    // stream, kept them too long). Each loss is also told to the listeners as a text, before the
    // block that follows it: "WaveIn: Lost 2400 samples (2400 since Start): no buffer was free
    // for them." Recording goes on after a loss.
    std::uint64_t LostSamples() const;
    // When the last sample of the block being delivered was captured, as the input device
    // stamped it, on std::chrono::steady_clock: in a data handler, now() minus this is how late
    // the block reached it, and blocks can be lined up with other timed events. A device that
    // keeps no time stamps gives the moment its samples were read from it. Between handlers it
    // is the last block's; the clock's epoch before the first block of a Start.
    std::chrono::steady_clock::time_point CaptureTime() const;

protected:
    DECLARE_MESSAGE_MAP()

    enum State : std::int32_t { Idle = 0, Failed = 1, Stopped = 2, Recording = 3 };

    std::int32_t m_state = Idle;
    std::int32_t m_blockLength = 0; // bytes: twice the samples per block; 0 until a StreamTo
    UINT m_textMessages[kTableSize] = {};
    UINT m_dataMessages[kTableSize] = {};
    std::int32_t m_listenerCount = 0;
    HWND m_listeners[kTableSize] = {};
    HWAVEIN m_in = nullptr;
    HWAVEOUT m_out = nullptr;
    WAVEHDR m_outSlots[kTableSize] = {};
    WAVEHDR* m_inHeaders[kTableSize] = {};
    BOOL m_listenersPresent = FALSE;
    float* m_floats = nullptr;
    std::int32_t m_sampleRate = 8000;

private:
    class ListenerCall;

    // 16-bit mono PCM at the sample rate: the format of both devices.
    WAVEFORMATEX CaptureFormat() const;
    // 1 when a device is open, 0 when none could be opened (reported); −1 when a listener's
    // handler destroyed the stream or began another search or release during this one.
    int OpenInDevice();
    void AllocBuffers();
    void FreeBuffers();
    // Reset, unprepare the ten headers, close: the device gives every buffer back first.
    void ReleaseInDevice();
    bool IsCurrentBlock(WPARAM device, const WAVEHDR* header) const;
    // Send to every listener in registration order, the count read again before each send;
    // false once a handler has destroyed the stream.
    bool SendToListeners(const UINT* messages, WPARAM wParam, LPARAM lParam);
    bool Tell(const char* text);
    bool SendBlock(const float* samples, int count);
    void RequeueBlock(WAVEHDR* header);
    // "WaveIn: Trying <name>..." (or WaveOut) to the listeners, for each device tried.
    bool AnnounceTrying(const char* direction, MMRESULT queried, const char* name);
    void ReportError(MMRESULT result, MMRESULT (*text)(MMRESULT, LPSTR, UINT));
    // The message box of a failure, whose text StatusOf also gives (tessak/SoundStreamStatus.h).
    void ShowFailure(const char* text);
    // Every change of the state word, which StatusOf reads as recording or not.
    void SetState(State state);

    int OpenOutDevice();
    int ChooseSlot();
    void RecycleSlot(WAVEHDR& slot);
    void FreeSlot(WAVEHDR& slot);
    void QueueBlock(const float* samples, int count);

    // Tells the listeners of samples the device lost since the last block; false once a handler
    // has destroyed the stream.
    bool ReportLostSamples();
    void NoteCaptureTime(const WAVEHDR& header);

    ListenerCall* m_calls = nullptr; // the innermost send to the listeners in progress
    std::uint64_t m_lostSamples = 0; // lost since the last Start, as told to the listeners
    std::chrono::steady_clock::time_point m_captureTime{}; // of the block being delivered
    // Bumped by every device search and release of each direction, so that a search can tell
    // that a listener began another one, or a release, while it was told of its progress.
    std::uint32_t m_captureRuns = 0;
    std::uint32_t m_playbackRuns = 0;
};

TESSAK_EXPORT_END
