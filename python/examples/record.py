"""Records two seconds from the first input device and plots the samples and their spectrogram.

    python3 record.py [--test-signal] [--out recording.png]
"""
import argparse

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import tessak

parser = argparse.ArgumentParser()
parser.add_argument("--test-signal", action="store_true", help="record the built-in test signal")
parser.add_argument("--out", default="recording.png")
args = parser.parse_args()
if args.test_signal:  # for a machine without a microphone: a virtual device, and only it
    tessak.virtual.only()
    tessak.virtual.input("test signal", samples=tessak.virtual.test_signal(8000, 2))

rate = 8000
x = tessak.record(2.0, rate=rate)
print(f"{len(x)} samples ({x.dtype}) at {rate} Hz: peak {np.abs(x).max():.3f}, "
      f"rms {np.sqrt(np.mean(x ** 2)):.3f}")

fig, (wave, spectrum) = plt.subplots(2, 1, figsize=(8, 5), sharex=True)
wave.plot(np.arange(len(x)) / rate, x, linewidth=0.5)
wave.set_ylabel("sample")
spectrum.specgram(x, NFFT=256, Fs=rate, noverlap=192)
spectrum.set_ylabel("Hz")
spectrum.set_xlabel("seconds")
fig.tight_layout()
fig.savefig(args.out, dpi=80)
print(f"plot written to {args.out}")
