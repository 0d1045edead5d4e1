"""Strip charts fed from Python, against the C++ chart drawn with the same values."""

import numpy as np
import pytest

import tessak


def test_a_chart_draws_what_the_library_draws(reference, tmp_path, monkeypatch):
    values = (0.5 + 0.45 * np.sin(np.arange(300) / 10)).astype(np.float32)
    values.tofile(tmp_path / "values.f32")
    reference("chart", tmp_path / "values.f32", 120, 300, tmp_path / "cxx.png")
    monkeypatch.chdir(tmp_path)
    with tessak.Chart("reference", width=300, height=120) as chart:
        for v in values:
            chart.plot(v, colors="green")
    # Headless, closing writes the PNG named after the title.
    assert (tmp_path / "reference.png").read_bytes() == (tmp_path / "cxx.png").read_bytes()


def test_several_values_and_colour_columns(tmp_path):
    with tessak.Chart("columns", width=100, height=60, png=str(tmp_path / "c.png")) as chart:
        width, height = chart.size
        for k in range(10):
            chart.plot([0.25, 0.75], colors=["red", (0, 0, 255)])
            chart.add(np.tile([[k * 20, 0, 0]], (4, 1)))
    import matplotlib.image
    pixels = (matplotlib.image.imread(tmp_path / "c.png")[..., :3] * 255).round().astype(int)
    assert pixels.shape[:2] == (height, width)
    assert {tuple(p) for p in pixels.reshape(-1, 3)} >= {(255, 0, 0), (0, 0, 255), (180, 0, 0)}


def test_a_chart_with_no_room_or_a_file_it_cannot_write_says_why(tmp_path):
    for width, height in [(0, 0), (-5, 60), (100, 3)]:
        with pytest.raises(ValueError, match="no room to draw"):
            tessak.Chart("small", width=width, height=height, png=str(tmp_path / "s.png"))
    chart = tessak.Chart("folder", width=100, height=60, png=str(tmp_path / "c.png"))
    with pytest.raises(tessak.DeviceError, match="folder, not a file"):
        chart.save(str(tmp_path))
    chart.close()
