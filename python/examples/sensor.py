"""Prints every line a serial sensor sends ("t=12 temp=21.5") with its arrival time and values.

    python3 sensor.py /dev/ttyUSB0 [--baud 9600]
    python3 sensor.py --demo        # a pseudo-terminal with a sensor of its own at the other end
"""
import argparse
import os
import threading
import time
import tty

import tessak

parser = argparse.ArgumentParser()
parser.add_argument("port", nargs="?")
parser.add_argument("--baud", type=int, default=9600)
parser.add_argument("--lines", type=int, default=5)
parser.add_argument("--demo", action="store_true")
args = parser.parse_args()
if args.demo:
    master, slave = os.openpty()
    tty.setraw(slave)
    args.port = os.ttyname(slave)

    def sensor():  # a reading every 100 ms
        for n in range(args.lines):
            os.write(master, f"t={n} temp={20 + n / 4:.2f}\r\n".encode())
            time.sleep(0.1)
    threading.Thread(target=sensor, daemon=True).start()

print("serial ports:", [p["path"] for p in tessak.serial_ports()] or "none")
with tessak.SerialPort(args.port, args.baud) as port:
    start = None
    for line, _ in zip(port.lines(timeout=10), range(args.lines)):
        start = start or line.time
        values = dict(field.split("=", 1) for field in line.text.split() if "=" in field)
        print(f"{line.time - start:8.4f} s  {line.text!r:24} -> {values}")
