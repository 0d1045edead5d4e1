"""Shows the level of the input as a live strip chart: on an X display a window, without one a
PNG file written when the chart closes.

    python3 chart.py [--test-signal] [--seconds 4] [--png level.png]
"""
import argparse

import numpy as np

import tessak

parser = argparse.ArgumentParser()
parser.add_argument("--test-signal", action="store_true")
parser.add_argument("--seconds", type=float, default=4)
parser.add_argument("--png")
args = parser.parse_args()
if args.test_signal:
    tessak.virtual.only()
    tessak.virtual.input("test signal", samples=tessak.virtual.test_signal(8000, args.seconds))

blocks = int(args.seconds * 50)                  # 160 samples = 20 ms at 8000 samples/s
with tessak.Chart("Level", width=blocks + 6, height=150, png=args.png) as chart, \
        tessak.Stream(rate=8000) as stream:
    for n, block in zip(range(blocks), stream.blocks(160)):
        db = 20 * np.log10(np.sqrt(np.mean(block ** 2)) + 1e-6)
        chart.plot((db + 60) / 60, colors="green")  # -60 dB at the bottom, 0 dB at the top
print(f"{blocks} blocks from {stream.device!r}; chart {chart.size}"
      + (f" written to {chart.png}" if chart.png else ""))
