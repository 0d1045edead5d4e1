"""The Python guide's scripts run as the guide shows them, on the test signal, the test pattern
and a pseudo-terminal."""

import os
import pathlib
import subprocess
import sys

import pytest

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "python" / "examples"


@pytest.mark.parametrize("script, options, expected, picture", [
    ("record.py", ["--test-signal"], "16000 samples (float32) at 8000 Hz", "recording.png"),
    ("gradient.py", ["--test-pattern", "--frames", "3"], "3 frames of (240, 320, 3) uint8",
     "gradient.png"),
    ("sensor.py", ["--demo", "--lines", "3"], "'t=2 temp=20.50'", None),
    ("chart.py", ["--test-signal", "--seconds", "1"], "50 blocks from 'test signal'", "level.png"),
])
def test_the_guide_scripts_run(tmp_path, script, options, expected, picture):
    run = subprocess.run([sys.executable, str(EXAMPLES / script), *options], cwd=tmp_path,
                         capture_output=True, text=True, timeout=120,
                         env={**os.environ, "DISPLAY": "", "MPLBACKEND": "Agg"})
    assert run.returncode == 0, run.stderr
    assert expected in run.stdout
    if picture:
        assert (tmp_path / picture).read_bytes().startswith(b"\x89PNG")
