// Wave audio: input and output devices, their buffers and their notifications.
//
// Devices take 16-bit PCM with one channel at the rate asked for; any other format is refused
// with WAVERR_BADFORMAT. Device ids 0 … n−1 are those of the last waveInGetNumDevs or
// waveOutGetNumDevs (real devices first, then installed virtual ones; see virtual_audio.h).
//
// Threading: every function may be called from any thread. Each open device has a thread of the
// layer behind it that fills (input) or plays (output) the queued buffers in queue order. A
// queued header belongs to the layer until it comes back with WHDR_DONE set: the layer writes its
// dwFlags through an atomic reference, so a client polling WHDR_DONE from another thread reads
// it the same way (std::atomic_ref). waveInReset and waveOutReset stop at once, drop whatever is
// not yet captured or played, and return every queued buffer as done before they return.
//
// Choosing a device (this layer's own): the environment variables TESSAK_INPUT_DEVICE and
// TESSAK_OUTPUT_DEVICE, when set and not empty, each name one device of their direction, by its
// product name or by its number in the list as it is without the variable. The list of that
// direction is then that device alone (id 0), so a client that takes the first device that
// accepts gets the chosen one or its failure, never another device. A name or number that no
// device has leaves one entry in its place: its product name is the variable's value, and its
// open fails with WAVERR_NOCHOSENINPUT (or WAVERR_NOCHOSENOUTPUT), whose text says so. The
// variables are read at every waveInGetNumDevs or waveOutGetNumDevs.
//
// Notifications: CALLBACK_WINDOW posts the message to the window (wParam = the device handle,
// lParam = the header's address for MM_WIM_DATA and MM_WOM_DONE); a null window posts nowhere.
// CALLBACK_THREAD posts it to the thread; CALLBACK_EVENT sets the event. Function callbacks are
// not offered (MMSYSERR_NOTSUPPORTED): no client code ever runs on a device thread.
#pragma once

#include "tessak/platform/export.h"

#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

using MMRESULT = UINT;
using MMVERSION = UINT;

TESSAK_DECLARE_HANDLE(HWAVEIN);
TESSAK_DECLARE_HANDLE(HWAVEOUT);
using LPHWAVEIN = HWAVEIN*;
using LPHWAVEOUT = HWAVEOUT*;

// Result codes. waveInGetErrorTextA and waveOutGetErrorTextA give a text for each.
inline constexpr MMRESULT MMSYSERR_BASE = 0;
inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_BADERRNUM = 9;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT MMSYSERR_HANDLEBUSY = 12;
inline constexpr MMRESULT MMSYSERR_LASTERROR = 12;
inline constexpr MMRESULT WAVERR_BASE = 32;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;
inline constexpr MMRESULT WAVERR_SYNC = 35;
inline constexpr MMRESULT WAVERR_LASTERROR = 35;
// This layer's own results, beyond the familiar ones: the device that TESSAK_INPUT_DEVICE or
// TESSAK_OUTPUT_DEVICE chooses is not in the list (see "Choosing a device" below).
inline constexpr MMRESULT WAVERR_NOCHOSENINPUT = WAVERR_BASE + 16;
inline constexpr MMRESULT WAVERR_NOCHOSENOUTPUT = WAVERR_BASE + 17;

// Longer than the familiar 32: a sound card's device is named with its card, device and
// subdevice ("Loopback, Loopback PCM (hw:1,0,0)"), and the part that tells two devices of one
// card apart comes last.
inline constexpr UINT MAXPNAMELEN = 128;
inline constexpr UINT MAXERRORLENGTH = 256;
inline constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);

// Notification messages, for windows and threads alike.
inline constexpr UINT MM_WOM_OPEN = 0x3BB;
inline constexpr UINT MM_WOM_CLOSE = 0x3BC;
inline constexpr UINT MM_WOM_DONE = 0x3BD;
inline constexpr UINT MM_WIM_OPEN = 0x3BE;
inline constexpr UINT MM_WIM_CLOSE = 0x3BF;
inline constexpr UINT MM_WIM_DATA = 0x3C0;

// Open flags.
inline constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
inline constexpr DWORD CALLBACK_NULL = 0x00000000;
inline constexpr DWORD CALLBACK_WINDOW = 0x00010000;
inline constexpr DWORD CALLBACK_THREAD = 0x00020000;
inline constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
inline constexpr DWORD CALLBACK_EVENT = 0x00050000;
inline constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;
inline constexpr DWORD WAVE_ALLOWSYNC = 0x0002;

inline constexpr WORD WAVE_FORMAT_PCM = 1;

// Standard formats in the capabilities' dwFormats: rate (11.025, 22.05, 44.1 kHz), channels,
// bits.
inline constexpr DWORD WAVE_FORMAT_1M08 = 0x00000001;
inline constexpr DWORD WAVE_FORMAT_1S08 = 0x00000002;
inline constexpr DWORD WAVE_FORMAT_1M16 = 0x00000004;
inline constexpr DWORD WAVE_FORMAT_1S16 = 0x00000008;
inline constexpr DWORD WAVE_FORMAT_2M08 = 0x00000010;
inline constexpr DWORD WAVE_FORMAT_2S08 = 0x00000020;
inline constexpr DWORD WAVE_FORMAT_2M16 = 0x00000040;
inline constexpr DWORD WAVE_FORMAT_2S16 = 0x00000080;
inline constexpr DWORD WAVE_FORMAT_4M08 = 0x00000100;
inline constexpr DWORD WAVE_FORMAT_4S08 = 0x00000200;
inline constexpr DWORD WAVE_FORMAT_4M16 = 0x00000400;
inline constexpr DWORD WAVE_FORMAT_4S16 = 0x00000800;

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

inline constexpr DWORD WHDR_DONE = 0x00000001;
inline constexpr DWORD WHDR_PREPARED = 0x00000002;
inline constexpr DWORD WHDR_BEGINLOOP = 0x00000004;
inline constexpr DWORD WHDR_ENDLOOP = 0x00000008;
inline constexpr DWORD WHDR_INQUEUE = 0x00000010;

struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};
using LPWAVEHDR = WAVEHDR*;

struct WAVEINCAPSA {
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
};
using LPWAVEINCAPSA = WAVEINCAPSA*;

inline constexpr DWORD WAVECAPS_VOLUME = 0x0004;
struct WAVEOUTCAPSA {
    WORD wMid;
    WORD wPid;
    MMVERSION vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};
using LPWAVEOUTCAPSA = WAVEOUTCAPSA*;

// Input. waveInStart begins filling the queued buffers; waveInStop pauses and returns the buffer
// being filled (dwBytesRecorded tells how much it holds); waveInReset returns all of them.
// waveInClose fails with WAVERR_STILLPLAYING while buffers are queued.
UINT waveInGetNumDevs();
MMRESULT waveInGetDevCapsA(UINT_PTR deviceId, LPWAVEINCAPSA caps, UINT size);
MMRESULT waveInGetErrorTextA(MMRESULT result, LPSTR text, UINT size);
MMRESULT waveInOpen(LPHWAVEIN device, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags);
MMRESULT waveInClose(HWAVEIN device);
MMRESULT waveInPrepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size);
MMRESULT waveInUnprepareHeader(HWAVEIN device, LPWAVEHDR header, UINT size);
MMRESULT waveInAddBuffer(HWAVEIN device, LPWAVEHDR header, UINT size);
MMRESULT waveInStart(HWAVEIN device);
MMRESULT waveInStop(HWAVEIN device);
MMRESULT waveInReset(HWAVEIN device);
// This layer's own: the samples the input device captured but lost since it was opened, because
// no buffer was queued to take them when they came (the client handed its buffers back too late:
// an overrun). The familiar calls never say so; a device that cannot keep up skips ahead and
// goes on. MMSYSERR_INVALPARAM for a null `lost`.
MMRESULT waveInGetLostSamples(HWAVEIN device, ULONGLONG* lost);
// Input, an addition of this platform: when the last sample of a returned block was captured, in
// nanoseconds of CLOCK_MONOTONIC (std::chrono::steady_clock's clock), as the device stamped it;
// a device that keeps no time stamps gives the moment its driver read the sample. 0 for a block
// that took no sample. WAVERR_STILLPLAYING while the block is queued; MMSYSERR_INVALPARAM for a
// null `header` or `nanoseconds`.
MMRESULT waveInGetCaptureTime(HWAVEIN device, const WAVEHDR* header, ULONGLONG* nanoseconds);

// Output. Written blocks play one after another in the order written; WHDR_DONE is set once the
// device has taken all of a block's samples, so its buffer may be reused. Loop flags are not
// offered: every block plays once.
UINT waveOutGetNumDevs();
MMRESULT waveOutGetDevCapsA(UINT_PTR deviceId, LPWAVEOUTCAPSA caps, UINT size);
MMRESULT waveOutGetErrorTextA(MMRESULT result, LPSTR text, UINT size);
MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutReset(HWAVEOUT device);
// This layer's own: whether the output device is still there. MMSYSERR_NODRIVER once it has gone
// away (the card unplugged, its driver removed); its blocks were then all marked done, and every
// later write fails the same way. Meant for a client that is told of each finished block
// (CALLBACK_WINDOW), since a device that is gone says so only to the next call.
MMRESULT waveOutGetDeviceState(HWAVEOUT device);

TESSAK_EXPORT_END
