"""Camera frames from the test pattern, against the C++ library's frames on the same pattern."""

import numpy as np
import pytest

import tessak


@pytest.mark.parametrize("pattern_format, granted", [("rgb", "RGB"), ("i420", "I420")])
def test_frames_are_the_images_the_library_converts(reference, tmp_path, pattern_format,
                                                    granted):
    width, height, count = 64, 48, 3
    reference("camera", width, height, pattern_format, count, tmp_path / "frames.rgb")
    expected = np.fromfile(tmp_path / "frames.rgb", np.uint8).reshape(count, height, width, 3)
    with tessak.Camera(test_pattern=True, width=width, height=height,
                       pattern_format=pattern_format, as_fast_as_taken=True) as camera:
        assert camera.format[:3] == (width, height, granted)
        frames = list(camera.frames(count))
    assert [f.image.shape for f in frames] == [(height, width, 3)] * count
    assert all(f.image.dtype == np.uint8 for f in frames)
    assert [f.time for f in frames] == sorted(f.time for f in frames)
    np.testing.assert_array_equal(np.stack([f.image for f in frames]), expected)


def test_a_camera_asked_for_that_is_not_there_is_an_error():
    with pytest.raises(tessak.DeviceError, match='No camera has the number, node or name "nowhere"'):
        tessak.Camera("nowhere")


def test_a_missing_camera_is_an_error_not_the_pattern():
    if tessak.cameras():
        pytest.skip("this machine has a camera")
    with pytest.raises(tessak.DeviceError, match="Unable to alter video setup"):
        tessak.Camera()
    with tessak.Camera(test_pattern=True, as_fast_as_taken=True) as camera:
        assert camera.read().image.shape == (240, 320, 3)
