"""Recording, playback and the device list, over virtual devices, against the C++ library."""

import _thread
import os
import subprocess
import threading

import numpy as np
import pytest

import tessak


@pytest.mark.parametrize("block", [160, 333])
def test_blocks_and_recording_are_the_samples_the_library_sends(virtual_audio, reference,
                                                                tmp_path, block):
    signal = virtual_audio.test_signal(8000, 1.0)
    (tmp_path / "in.s16").write_bytes(signal.tobytes())
    count = 4000
    reference("audio", tmp_path / "in.s16", block, count, tmp_path / "out.f32")
    expected = np.fromfile(tmp_path / "out.f32", dtype=np.float32)

    device = virtual_audio.input("speaker of the test signal", samples=signal, pacing="immediate")
    with tessak.Stream(rate=8000) as stream:
        blocks = []
        for samples in stream.blocks(block):
            assert samples.dtype == np.float32 and samples.shape == (block,)
            blocks.append(samples)
            if sum(map(len, blocks)) >= count:
                stream.stop()
        assert stream.device == device.name
        assert stream.messages[-1] == "succeeded."
    np.testing.assert_array_equal(np.concatenate(blocks)[:count], expected)

    virtual_audio.remove(device)
    virtual_audio.input("again", samples=signal, pacing="immediate")
    np.testing.assert_array_equal(tessak.record(count / 8000, rate=8000), expected)


def test_blocks_come_with_rising_arrival_times(virtual_audio):
    virtual_audio.input("tone", tone=(440, 0.5), pacing="immediate")
    with tessak.Stream(rate=16000) as stream:
        times = [stream.read(320).time for _ in range(5)]
    assert times == sorted(times)


def test_play_gives_the_device_the_saturated_samples(virtual_audio):
    speaker = virtual_audio.output("speaker", pacing="immediate")
    samples = np.array([0.0, 0.5, -0.5, 0.99999, 1.0, 2.0, -1.0, -3.0, np.nan, 1e-6], np.float32)
    tessak.play(samples, 8000)
    assert tessak.wait(timeout=30)
    played = speaker.played()
    np.testing.assert_array_equal(
        played, [0, 16384, -16384, 32767, 32767, 32767, -32768, -32768, 0, 0])


@pytest.mark.parametrize("setup, text", [
    (lambda v: None, "No audio device was found"),
    (lambda v: v.input("busy").fail("open", "allocated"), "already in use"),
    (lambda v: v.input("narrow", rates=[16000]), "format"),
])
def test_failures_raise_the_library_words(virtual_audio, setup, text):
    setup(virtual_audio)
    with pytest.raises(tessak.DeviceError, match=text):
        tessak.record(0.1, rate=8000)


def test_a_device_asked_for_by_name_is_never_silently_another(virtual_audio):
    virtual_audio.input("first", tone=(440, 0.5), pacing="immediate")
    with pytest.raises(tessak.DeviceError,
                       match="No input device has the name or number that TESSAK_INPUT_DEVICE"):
        tessak.record(0.1, device="second")


@pytest.mark.parametrize("choice", ["second", 1])
def test_a_device_asked_for_records_and_plays(virtual_audio, choice):
    virtual_audio.input("first", tone=(440, 0.5), pacing="immediate")
    virtual_audio.input("second", samples=np.arange(800, dtype=np.int16), pacing="immediate")
    first_out = virtual_audio.output("first", pacing="immediate")
    second_out = virtual_audio.output("second", pacing="immediate")
    np.testing.assert_array_equal(tessak.record(0.1, device=choice),
                                  np.arange(800, dtype=np.float32) / 32768)
    tessak.play(np.full(50, 0.5, np.float32), device=choice, blocking=True)
    assert (first_out.played_count, second_out.played_count) == (0, 50)


def test_the_device_list_reads_as_the_scope_lists_it():
    scope = os.environ.get("TESSAK_SCOPE")
    if not scope:
        pytest.skip("the scope example is not built")
    listed = subprocess.run([scope, "--list-devices"], capture_output=True, text=True,
                            check=True, timeout=60).stdout
    assert str(tessak.devices()) == listed.rstrip("\n")


def test_ctrl_c_ends_a_wait_for_a_block_that_never_comes(virtual_audio):
    virtual_audio.input("mute", samples=[], pacing="immediate")
    go = threading.Event()
    interrupter = threading.Thread(target=lambda: go.wait() and _thread.interrupt_main())
    interrupter.start()
    with tessak.Stream() as stream:
        stream.start(160)
        # Were the GIL held, or the signal not looked at, while it waits, the wait would not end.
        with pytest.raises(KeyboardInterrupt):
            go.set()
            stream.read(timeout=None)
    interrupter.join()


def test_a_device_lost_while_recording_raises_its_failure(virtual_audio):
    device = virtual_audio.input("lost", tone=(440, 0.5), pacing="immediate")
    with tessak.Stream() as stream:
        assert stream.read(160) is not None
        device.unplug()
        with pytest.raises(tessak.DeviceError, match="device has been removed"):
            while stream.read(160, timeout=None) is not None:
                pass
        assert not stream.active


def test_devices_belong_to_the_thread_that_first_used_one(virtual_audio):
    virtual_audio.input("tone", tone=(440, 0.5), pacing="immediate")
    virtual_audio.output("speaker", pacing="immediate")
    tessak.record(0.02)
    raised = []

    def elsewhere():
        try:
            tessak.play(np.zeros(10, np.float32))
        except RuntimeError as e:
            raised.append(str(e))
    worker = threading.Thread(target=elsewhere)
    worker.start()
    worker.join()
    assert raised and "thread that first used a device" in raised[0]


@pytest.mark.parametrize("call, error", [
    (lambda: tessak.record(-1.0), "seconds"),
    (lambda: tessak.record(float("nan")), "seconds"),
    (lambda: tessak.record(float("inf")), "seconds"),
    (lambda: tessak.record(0.1, rate=0), "rate"),
    (lambda: tessak.Stream(rate=-8000), "rate"),
    # No memory holds it: refused at once, not after recording until memory runs out.
    (lambda: tessak.record(1e15, rate=8000), "too big"),
])
def test_what_cannot_be_recorded_is_refused_before_a_device_opens(virtual_audio, call, error):
    virtual_audio.input("tone", tone=(440, 0.5), pacing="immediate")
    with pytest.raises((ValueError, MemoryError), match=error):
        call()
    assert tessak.record(0.01, rate=8000).shape == (80,)


def test_a_closed_stream_stays_closed_and_frees_its_device(virtual_audio):
    virtual_audio.input("tone", tone=(440, 0.5), pacing="immediate")
    stream = tessak.Stream(rate=8000)
    assert stream.read(160) is not None
    stream.close()
    stream.close()
    for use in (lambda: stream.read(160), lambda: next(stream.blocks(160)), stream.start):
        with pytest.raises(ValueError, match="closed"):
            use()
    assert not stream.active
    with tessak.Stream(rate=8000) as other:
        assert other.read(160) is not None


def test_wav_files_hold_the_samples_as_other_tools_read_them(tmp_path):
    import wave
    samples = np.array([0.0, 0.5, -0.5, 1.0, -1.0, 3.0, 1 / 32768, 0.25 / 32768], np.float32)
    tessak.write_wav(str(tmp_path / "pcm.wav"), samples, 16000)
    with wave.open(str(tmp_path / "pcm.wav")) as w:
        assert (w.getframerate(), w.getnchannels(), w.getsampwidth()) == (16000, 1, 2)
        stored = np.frombuffer(w.readframes(w.getnframes()), "<i2")
    np.testing.assert_array_equal(stored, [0, 16384, -16384, 32767, -32768, 32767, 1, 0])
    read, rate = tessak.read_wav(str(tmp_path / "pcm.wav"))
    assert rate == 16000 and read.dtype == np.float32
    np.testing.assert_array_equal(read, stored / np.float32(32768))

    stereo = np.random.default_rng(3).uniform(-1, 1, (100, 2)).astype(np.float32)
    tessak.write_wav(str(tmp_path / "float.wav"), stereo, 8000, float=True)
    read, rate = tessak.read_wav(str(tmp_path / "float.wav"))
    assert rate == 8000
    np.testing.assert_array_equal(read, stereo)
    with pytest.raises(OSError, match="not.wav"):
        tessak.read_wav(str(tmp_path / "not.wav"))
