"""tessak from Python: audio, camera frames, images, serial ports and strip charts as numpy.

    import tessak
    x = tessak.record(2.0)                       # two seconds at 8000 samples/s, float32
    tessak.play(x, 8000, blocking=True)
    with tessak.Stream(rate=8000) as stream:
        for block in stream.blocks(160):         # 20 ms blocks, as they arrive
            ...
    with tessak.Camera(test_pattern=True) as camera:
        frame = camera.read()                    # (240, 320, 3) uint8, frame.time
    gradient = tessak.magnitude(frame.image)     # float32, the C++ GMag etc. per channel
    with tessak.SerialPort("/dev/ttyUSB0", 9600) as port:
        for line in port.lines(): ...

Devices belong to the thread that first uses one; the library's blocks, frames and chunks are
handled on that thread while it waits in a call of this module (the GIL released). Ctrl-C ends
any wait with KeyboardInterrupt. Failures raise DeviceError with the library's own words.
"""

from __future__ import annotations

import atexit as _atexit
import os as _os
import re as _re
from typing import Iterator, NamedTuple, Optional, Sequence, Union

import numpy as _np

from . import _tessak
from ._tessak import (DeviceError, dx, dxx, dxy, dy, dyy, filter, laplacian, magnitude,
                      magnitude_squared, read_wav, write_wav)

__all__ = [
    "DeviceError", "Device", "devices", "record", "play", "wait", "Stream", "Block",
    "Camera", "Frame", "cameras", "dx", "dy", "dxx", "dxy", "dyy", "laplacian", "magnitude",
    "magnitude_squared", "filter", "FILTERS", "SerialPort", "Chunk", "Line", "serial_ports",
    "Chart", "virtual", "read_wav", "write_wav", "DeviceList", "CameraFormat",
]

FILTERS = ("prewitt_v", "prewitt_h", "sobel_v", "sobel_h", "laplacian_3x3", "laplacian_5x5",
           "gaussian_3x3", "gaussian_5x5", "hipass_3x3", "hipass_5x5", "sharpen_3x3")

_atexit.register(_tessak._shutdown)


def _timeout(seconds: Optional[float]) -> float:
    return -1.0 if seconds is None else float(seconds)


# ---- audio ----------------------------------------------------------------------------------

class Device(NamedTuple):
    """A sound device as the library finds it: its number, name and the rates it takes."""
    kind: str          # "input" or "output"
    index: int         # the number a device choice takes
    name: str
    rates: list        # the listed rates it takes, in Hz
    refusal: str       # why it takes none of them, or ""


class DeviceList(list):
    """The devices; printed, the same table as the scope's --list-devices."""

    def __str__(self) -> str:
        lines = []
        for kind, title in (("input", "Capture"), ("output", "Playback")):
            lines.append(f"{title} devices (16-bit mono; the rates each takes):")
            mine = [d for d in self if d.kind == kind]
            if not mine:
                lines.append("  none")
            for d in mine:
                rates = (" " + " ".join(str(r) for r in d.rates) + " Hz") if d.rates \
                    else " none: " + d.refusal
                lines.append(f"  {d.index}  {d.name}:{rates}")
        return "\n".join(lines)


def devices(kind: Optional[str] = None) -> DeviceList:
    """Every capture ("input") and playback ("output") device with the rates it takes."""
    found = DeviceList(Device(*d) for d in _tessak._devices())
    return DeviceList(d for d in found if kind in (None, d.kind))


class Block(NamedTuple):
    """A block of samples with the time it arrived (time.monotonic's clock)."""
    time: float
    samples: _np.ndarray


class Stream:
    """Recording from the first input device that takes the rate, or the one named.

        with tessak.Stream(rate=16000) as stream:
            for block in stream.blocks(320):
                level = np.sqrt(np.mean(block ** 2))
                if done: stream.stop()             # or break

    device: a number or name from tessak.devices("input"), or None for the first that takes
    the rate (or the one TESSAK_INPUT_DEVICE names). A device that is not there is an error,
    never another device.
    """

    def __init__(self, rate: int = 8000, device: Union[int, str, None] = None):
        self.rate = int(rate)
        self._recorder = _tessak._Recorder(self.rate, None if device is None else str(device))
        self._block = 0
        self._closed = False

    def start(self, block: int = 160) -> "Stream":
        """Starts recording in blocks of `block` samples (again, when the length changes)."""
        if self._closed:
            raise ValueError("the stream is closed")
        if not self._recorder.active or block != self._block:
            self._recorder.start(int(block))
            self._block = int(block)
        return self

    def stop(self) -> None:
        """Stops recording; a loop over blocks() then ends."""
        self._recorder.stop()

    def close(self) -> None:
        """Stops recording for good: the device is free for another stream, and starting or
        reading this one again raises ValueError."""
        self._closed = True
        self.stop()

    @property
    def active(self) -> bool:
        return self._recorder.active

    @property
    def device(self) -> str:
        """The name of the device recording."""
        return self._recorder.device

    @property
    def messages(self) -> list:
        """The library's words about the devices it tried ("WaveIn: Trying ...", ...)."""
        return self._recorder.messages

    @property
    def dropped(self) -> int:
        """Blocks dropped because they were not read in time (ten seconds' worth wait)."""
        return self._recorder.dropped

    def read(self, block: int = 160, timeout: Optional[float] = None) -> Optional[Block]:
        """The next block with its arrival time; None when recording stopped or `timeout`
        seconds passed."""
        self.start(block)
        got = self._recorder.next(_timeout(timeout))
        return None if got is None else Block(*got)

    def timed_blocks(self, block: int = 160, timeout: Optional[float] = None) -> Iterator[Block]:
        """Blocks with their arrival times until stop() (or `timeout` seconds without one)."""
        self.start(block)
        while True:
            got = self._recorder.next(_timeout(timeout))
            if got is None:
                return
            yield Block(*got)

    def blocks(self, block: int = 160, timeout: Optional[float] = None) -> Iterator[_np.ndarray]:
        """float32 blocks of `block` samples in [-1, 1) until stop()."""
        for got in self.timed_blocks(block, timeout):
            yield got.samples

    def __enter__(self) -> "Stream":
        return self

    def __exit__(self, *exc) -> None:
        self.stop()

    def __iter__(self) -> Iterator[_np.ndarray]:
        return self.blocks(self._block or 160)


def record(seconds: float, rate: int = 8000, device: Union[int, str, None] = None,
           block: Optional[int] = None) -> _np.ndarray:
    """Records `seconds` of audio and returns it as float32 samples in [-1, 1)."""
    if not 0 <= seconds < float("inf"):
        raise ValueError(f"seconds must be 0 or more, and finite, not {seconds}")
    stream = Stream(rate, device)
    wanted = int(round(seconds * stream.rate))
    # Held from the start, so that a duration no memory holds fails now, not hours later.
    out = _np.empty(wanted, _np.float32)
    block = block or max(1, min(10000, stream.rate // 50))
    have = 0
    with stream:
        while have < wanted:
            got = stream.read(block)
            if got is None:
                break
            take = min(len(got.samples), wanted - have)
            out[have:have + take] = got.samples[:take]
            have += take
    return out[:have]


def play(samples, rate: int = 8000, blocking: bool = False,
         device: Union[int, str, None] = None) -> None:
    """Plays float samples (values at or beyond ±1 saturate) through the first output device
    that takes the rate, or the one named (a number or name from tessak.devices("output"));
    returns at once unless `blocking`; wait() waits for the end."""
    _tessak._play(_np.asarray(samples, dtype=_np.float32).ravel(), int(rate),
                  None if device is None else str(device))
    if blocking:
        wait()


def wait(timeout: Optional[float] = None) -> bool:
    """Waits until everything given to play() has played; False when `timeout` passed first."""
    return _tessak._wait_played(_timeout(timeout))


class _Virtual:
    """The platform's virtual sound devices, for tests and machines without a sound card.

        tone = tessak.virtual.input("tone", tone=(440, 0.5))
        tessak.virtual.only(True)          # hide the machine's own devices
        x = tessak.record(1.0)             # from the tone
        tessak.virtual.remove(tone)
    """

    def input(self, name: str = "tessak virtual input", *, tone=None, samples=None,
              path: Optional[str] = None, rates: Sequence[int] = (), pacing: str = "realtime"):
        """A virtual capture device speaking a tone (frequency, amplitude), given int16
        samples, a headerless 16-bit file, or silence. pacing: "realtime" (at the rate),
        "immediate" (as fast as buffers are queued) or "held" (one buffer per release())."""
        if samples is not None:
            samples = _np.asarray(samples, dtype=_np.int16).ravel()
        return _tessak._install_input(name, list(rates), pacing,
                                      None if tone is None else tuple(tone), samples, path)

    def output(self, name: str = "tessak virtual speaker", *, rates: Sequence[int] = (),
               pacing: str = "realtime"):
        """A virtual playback device that keeps what it plays (device.played())."""
        return _tessak._install_output(name, list(rates), pacing)

    def test_signal(self, rate: int = 8000, seconds: float = 10.0) -> _np.ndarray:
        """The scope's test signal as int16 samples: a sweep, a steady tone, a pulsing noise
        band (one second longer than asked)."""
        return _tessak._test_signal(int(rate), float(seconds))

    def only(self, hide_real_devices: bool = True) -> None:
        """With True, the virtual devices are the only ones (numbered 0, 1, ...)."""
        _tessak._virtual_only(bool(hide_real_devices))

    def remove(self, device) -> None:
        _tessak._uninstall(device)

    def remove_all(self) -> None:
        _tessak._uninstall_all()


virtual = _Virtual()


# ---- camera ---------------------------------------------------------------------------------

class Frame(NamedTuple):
    """A frame as (height, width, 3) uint8 red-green-blue with its arrival time."""
    time: float
    image: _np.ndarray


class CameraFormat(NamedTuple):
    width: int
    height: int
    format: str       # "RGB" or the four-character code ("I420", ...)
    bits: int


def cameras() -> list:
    """The machine's cameras as (path, name, driver, problem) tuples."""
    return _tessak._cameras()


class Camera:
    """Frames from the first camera, a named one (its number in tessak.cameras(), its node or
    its name; TESSAK_CAMERA chooses one too), or the test pattern when asked for.

        with tessak.Camera() as camera:
            for frame in camera.frames(25):
                show(frame.image)

    test_pattern=True streams the moving colour bars at width x height in `pattern_format`
    ("rgb", "i420"); a missing camera is an error, never silently the pattern.
    """

    def __init__(self, device: Union[int, str, None] = None, *, test_pattern: bool = False,
                 width: int = 320, height: int = 240, pattern_format: str = "rgb",
                 as_fast_as_taken: bool = False):
        pattern = None
        if test_pattern:
            pattern = _tessak._PatternChoice()
            pattern.width, pattern.height = int(width), int(height)
            pattern.format = pattern_format
            pattern.as_fast_as_taken = bool(as_fast_as_taken)
        self._camera = _tessak._Camera(pattern, None if device is None else str(device))
        self._camera.open()

    @property
    def format(self) -> CameraFormat:
        """The format the driver granted."""
        return CameraFormat(*self._camera.format)

    @property
    def dropped(self) -> int:
        return self._camera.dropped

    def read(self, timeout: Optional[float] = 5.0) -> Optional[Frame]:
        """The next frame; None when none came within `timeout` seconds."""
        got = self._camera.next(_timeout(timeout))
        return None if got is None else Frame(*got)

    def frames(self, count: Optional[int] = None, timeout: Optional[float] = 5.0) -> Iterator[Frame]:
        """`count` frames (or frames until close()) as they arrive."""
        taken = 0
        while count is None or taken < count:
            frame = self.read(timeout)
            if frame is None:
                return
            taken += 1
            yield frame

    def close(self) -> None:
        self._camera.close()

    def __enter__(self) -> "Camera":
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def __iter__(self) -> Iterator[Frame]:
        return self.frames()


# ---- serial ports ---------------------------------------------------------------------------

class Chunk(NamedTuple):
    """Bytes as one read of the port delivered them, with the time that read completed."""
    time: float
    data: bytes


class Line(NamedTuple):
    """A text line without its line end, with the arrival time of the chunk that ended it."""
    time: float
    text: str


def serial_ports() -> list:
    """The machine's serial lines (pseudo-terminals are not listed but open all the same)."""
    return _tessak._serial_ports()


class SerialPort:
    """A serial port at `baud`, 8N1, read by the library's reader thread.

        with tessak.SerialPort("/dev/ttyACM0", 115200) as port:
            for line in port.lines():
                print(line.time, line.text)
    """

    def __init__(self, path: str, baud: int = 9600, buffer_size: int = 1024,
                 encoding: str = "utf-8"):
        if int(baud) < 1:
            raise ValueError(f"baud must be a rate of 1 or more, not {baud}")
        self._port = _tessak._SerialPort(path, int(baud), int(buffer_size))
        self.encoding = encoding

    @property
    def path(self) -> str:
        return self._port.path

    @property
    def dropped(self) -> int:
        return self._port.dropped

    def read_chunk(self, timeout: Optional[float] = None) -> Optional[Chunk]:
        got = self._port.next(_timeout(timeout))
        return None if got is None else Chunk(*got)

    def chunks(self, timeout: Optional[float] = None) -> Iterator[Chunk]:
        """Chunks as they arrive, until close() or `timeout` seconds without one."""
        while True:
            chunk = self.read_chunk(timeout)
            if chunk is None:
                return
            yield chunk

    def lines(self, timeout: Optional[float] = None) -> Iterator[Line]:
        """Text lines as they complete, without their end (\\n, \\r\\n or \\r), each with the
        arrival time of the chunk that completed it; until close() or `timeout` seconds without
        one. A line takes the chunks it is made of: chunks() does not see them again."""
        while True:
            got = self._port.next_line(_timeout(timeout))
            if got is None:
                return
            yield Line(got[0], got[1].decode(self.encoding, "replace"))

    def write(self, data: Union[bytes, str]) -> None:
        if isinstance(data, str):
            data = data.encode(self.encoding)
        # memoryview takes only bytes-like objects: bytes(5) would be five NUL bytes.
        self._port.write(bytes(memoryview(data)))

    def close(self) -> None:
        self._port.close()

    def __enter__(self) -> "SerialPort":
        return self

    def __exit__(self, *exc) -> None:
        self.close()


# ---- strip charts ---------------------------------------------------------------------------

_NAMED_COLOURS = {"black": (0, 0, 0), "white": (255, 255, 255), "red": (255, 0, 0),
                  "green": (0, 255, 0), "blue": (0, 0, 255), "yellow": (255, 255, 0),
                  "cyan": (0, 255, 255), "magenta": (255, 0, 255), "grey": (128, 128, 128)}


def _colour(c) -> int:
    """A COLORREF (0x00BBGGRR) from a name, "#rrggbb" or an (r, g, b) tuple."""
    if isinstance(c, str):
        if c.startswith("#") and len(c) == 7:
            c = tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))
        else:
            c = _NAMED_COLOURS[c]
    r, g, b = (int(v) & 0xFF for v in c)
    return r | (g << 8) | (b << 16)


class Chart:
    """A strip chart: each call scrolls it one pixel left and draws a new column.

        with tessak.Chart("Level", width=400, height=250) as chart:
            for block in stream.blocks(160):
                chart.plot(level(block))           # 0 bottom ... 1 top

    On an X display it is a live window; without one (DISPLAY unset) it is drawn all the same
    and written as a PNG file when closed: `png`, or the title's name in the working folder.
    """

    def __init__(self, title: str = "tessak", width: int = 400, height: int = 250,
                 png: Optional[str] = None, background="black"):
        self._chart = _tessak._Chart(title, int(height), int(width))
        self.background = background
        headless = not _os.environ.get("DISPLAY")
        slug = _re.sub(r"[^a-z0-9]+", "-", title.lower()).strip("-") or "chart"
        self.png = png if png is not None else (slug + ".png" if headless else None)
        self._closed = False

    @property
    def size(self) -> tuple:
        """(width, height) of the drawing area in pixels."""
        return self._chart.size

    def plot(self, values, colors=None) -> None:
        """One value (or several) as pixels over the background: 0 is the bottom row, 1 the
        top; colors one for each value (default green, then red, blue, ...)."""
        values = _np.atleast_1d(_np.asarray(values, dtype=_np.float32))
        if colors is None:
            palette = ("green", "red", "blue", "yellow", "cyan", "magenta", "white")
            colors = [palette[i % len(palette)] for i in range(len(values))]
        elif isinstance(colors, (str, tuple)):
            colors = [colors]
        self._chart.plot(values, [_colour(c) for c in colors], _colour(self.background))

    def add(self, column) -> None:
        """A column of colours stretched over the chart's height, column[0] at the bottom:
        an (n, 3) array of red, green, blue (0 ... 255)."""
        column = _np.asarray(column).reshape(-1, 3)
        self._chart.add([_colour(c) for c in column])

    def save(self, path: str) -> None:
        """Writes what the chart shows as a PNG file."""
        self._chart.save(path)

    def close(self) -> None:
        if self._closed:
            return
        if self.png:
            self.save(self.png)
        self._chart.close()
        self._closed = True

    def __enter__(self) -> "Chart":
        return self

    def __exit__(self, *exc) -> None:
        self.close()
