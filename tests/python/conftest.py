"""Fixtures of the Python module's tests: the C++ library's results on the same inputs, and a
process whose only sound devices are the virtual ones a test installs."""

import os
import subprocess

import numpy as np
import pytest

import tessak


@pytest.fixture
def reference(tmp_path):
    """Runs python-reference with its arguments (paths under tmp_path are the caller's)."""
    def run(*args):
        subprocess.run([os.environ["TESSAK_REFERENCE"], *map(str, args)], check=True,
                       timeout=120, env={**os.environ, "DISPLAY": ""})
    return run


@pytest.fixture
def virtual_audio():
    """The virtual devices are the only ones while a test runs; none is left afterwards."""
    tessak.virtual.only(True)
    yield tessak.virtual
    tessak.virtual.remove_all()


@pytest.fixture
def image():
    """A small image of random pixels, odd in both sizes so no operator is square by chance."""
    return np.random.default_rng(7).integers(0, 256, size=(13, 17, 3), dtype=np.uint8)
