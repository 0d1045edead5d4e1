"""Takes camera frames, and shows the last one beside its gradient magnitude and a Sobel filter.

    python3 gradient.py [--test-pattern] [--frames 10] [--out gradient.png]
"""
import argparse

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt

import tessak

parser = argparse.ArgumentParser()
parser.add_argument("--test-pattern", action="store_true", help="the moving colour bars")
parser.add_argument("--frames", type=int, default=10)
parser.add_argument("--out", default="gradient.png")
args = parser.parse_args()

with tessak.Camera(test_pattern=args.test_pattern) as camera:
    print("granted:", camera.format)
    frames = list(camera.frames(args.frames))
last = frames[-1].image
seconds = frames[-1].time - frames[0].time
print(f"{len(frames)} frames of {last.shape} {last.dtype}, "
      f"{(len(frames) - 1) / seconds:.1f} frames per second")

gradient = tessak.magnitude(last)          # float32, (h - 2, w - 2, 3): GMag etc. per channel
sobel = tessak.filter(last, "sobel_v")     # uint8, (h, w, 3)
print(f"gradient magnitude: {gradient.dtype} {gradient.shape}, largest {gradient.max():.1f}")

fig, axes = plt.subplots(1, 3, figsize=(12, 3.4))
for ax, (title, picture) in zip(axes, [("frame", last), ("gradient magnitude",
                                                       gradient.max(axis=2)), ("sobel_v", sobel)]):
    ax.imshow(picture, cmap="gray")
    ax.set_title(title)
    ax.axis("off")
fig.tight_layout()
fig.savefig(args.out, dpi=80)
print(f"plot written to {args.out}")
