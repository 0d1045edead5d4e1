"""How long a 160-sample block takes from the device to a Python loop, against the same block
to the module's C++ listener window, and against a plain C++ client (python-block-latency).

A held virtual device completes one buffer when released; the time from the release to the
block's arrival is measured at the C++ listener (the block's time) and in the Python loop.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/block_latency.py \
        [--blocks 2000] [--peer build/python/python-block-latency]
"""
import argparse
import subprocess
import time

import numpy as np

import tessak

parser = argparse.ArgumentParser()
parser.add_argument("--blocks", type=int, default=2000)
parser.add_argument("--peer", help="the C++ peer program, run with the same number of blocks")
args = parser.parse_args()

tessak.virtual.only()
device = tessak.virtual.input("held", pacing="held")
to_listener, to_loop = [], []
with tessak.Stream(rate=8000) as stream:
    stream.start(160)
    released = time.monotonic()
    device.release(1)
    for block in stream.timed_blocks(160):
        now = time.monotonic()
        to_listener.append(block.time - released)
        to_loop.append(now - released)
        if len(to_loop) == args.blocks:
            break
        released = time.monotonic()
        device.release(1)


def line(name, seconds):
    us = np.asarray(seconds) * 1e6
    p50, p90, p99 = np.percentile(us, [50, 90, 99])
    return f"{name}: median {p50:.1f} us, p90 {p90:.1f} us, p99 {p99:.1f} us over {len(us)} blocks"


print(line("module's C++ listener", to_listener))
print(line("Python loop", to_loop))
if args.peer:
    print(subprocess.run([args.peer, str(args.blocks)], capture_output=True, text=True,
                         check=True).stdout.strip())
