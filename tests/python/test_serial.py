"""Serial ports over pseudo-terminals: chunks and lines with their times, writing, failures."""

import os
import tty

import pytest

import tessak


@pytest.fixture
def pty():
    """(master descriptor, path of the terminal the port opens)."""
    master, slave = os.openpty()
    tty.setraw(master)
    path = os.ttyname(slave)
    yield master, path
    os.close(slave)
    os.close(master)


def test_chunks_carry_every_byte_and_lines_split_them(pty):
    master, path = pty
    sent = b"t=1 v=0.5\r\nt=2 v=\x000.7\nt=3 v=0.9\rpartial"
    with tessak.SerialPort(path, 115200) as port:
        os.write(master, sent)
        received = b""
        while len(received) < len(sent):
            chunk = port.read_chunk(timeout=30)
            assert chunk is not None
            received += chunk.data
        assert received == sent
    with tessak.SerialPort(path, 9600) as port:
        os.write(master, sent)
        lines = [line for _, line in zip(range(3), port.lines(timeout=30))]
    assert [line.text for line in lines] == ["t=1 v=0.5", "t=2 v=\x000.7", "t=3 v=0.9"]
    assert [line.time for line in lines] == sorted(line.time for line in lines)


def test_write_reaches_the_other_end(pty):
    master, path = pty
    with tessak.SerialPort(path, 9600) as port:
        port.write("hello\n")
        port.write(b"\x00\xff")
    received = b""
    while len(received) < 8:
        received += os.read(master, 64)
    assert received == b"hello\n\x00\xff"


def test_what_is_no_bytes_or_rate_is_refused_before_it_reaches_the_line(pty):
    master, path = pty
    for baud in (0, -9600):
        with pytest.raises(ValueError, match="baud"):
            tessak.SerialPort(path, baud)
    with tessak.SerialPort(path, 9600) as port:
        for data in (5, [104, 105], None):  # bytes(5) would be five NUL bytes
            with pytest.raises(TypeError):
                port.write(data)
        port.write(bytearray(b"ok"))
        port.close()
        with pytest.raises(tessak.DeviceError, match="not open"):
            port.write(b"late")
    assert os.read(master, 64) == b"ok"


@pytest.mark.parametrize("path, text", [
    ("/dev/tessak-no-such-port", r"Failed to open port: \(2\)"),
    ("/etc/hostname", r"Failed to open port: \(1\).*not a serial line"),
])
def test_failures_raise_the_library_words(path, text):
    with pytest.raises(tessak.DeviceError, match=text):
        tessak.SerialPort(path)


def test_the_port_list_describes_each_port():
    for port in tessak.serial_ports():
        assert port["path"].startswith("/dev/")


def test_the_far_end_gone_ends_reading_with_the_library_words():
    master, slave = os.openpty()
    tty.setraw(master)
    port = tessak.SerialPort(os.ttyname(slave))
    os.write(master, b"last\n")
    assert next(port.lines(timeout=30)).text == "last"
    os.close(slave)
    os.close(master)
    with pytest.raises(tessak.DeviceError, match=r"\(1167\) The device is not connected"):
        port.read_chunk(timeout=None)
