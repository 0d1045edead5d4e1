#!/usr/bin/python3
"""The host side of the lab guest's second UART: listens on a Unix socket that QEMU connects to
and serves line commands from the guest.

  SEND <count> <seed>   writes <count> bytes of the pattern tests/lab/LabPattern.h makes
  ECHO <count>          reads <count> bytes and writes them back
  CLOSE                 hangs up; QEMU connects again a moment later

The connection stays open until QEMU ends, since QEMU drops what the guest wrote and the host
has not read once the host side hangs up."""
import os
import socket
import sys


def pattern(count, seed):
    out = bytearray(count)
    state = seed & 0xFFFFFFFF
    for i in range(count):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        out[i] = state >> 16 & 0xFF
    return bytes(out)


def read_exactly(conn, count):
    data = bytearray()
    while len(data) < count:
        chunk = conn.recv(count - len(data))
        if not chunk:
            return None
        data += chunk
    return bytes(data)


def serve(conn):
    """Serves one connection; False once QEMU has gone."""
    pending = b""
    while True:
        chunk = conn.recv(4096)
        if not chunk:
            return False
        pending += chunk
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            words = line.decode(errors="replace").split()
            if not words:
                continue
            if words[0] == "SEND":
                conn.sendall(pattern(int(words[1]), int(words[2])))
            elif words[0] == "ECHO":
                data = read_exactly(conn, int(words[1]) - len(pending)) or b""
                conn.sendall(pending + data)
                pending = b""
            elif words[0] == "CLOSE":
                return True


def main():
    path = sys.argv[1]
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    if os.path.exists(path):
        os.unlink(path)
    listener.bind(path)
    listener.listen(1)
    while True:
        conn, _ = listener.accept()
        with conn:
            if not serve(conn):
                return


if __name__ == "__main__":
    main()
