"""The derivative members and the fixed filters on numpy images, against the C++ members on the
same pixels."""

import numpy as np
import pytest

import tessak

OPERATORS = [("dx", np.int32), ("dy", np.int32), ("dxx", np.int32), ("dyy", np.int32),
             ("dxy", np.int32), ("laplacian", np.int32), ("magnitude", np.float32),
             ("magnitude_squared", np.float32)]


@pytest.fixture
def cxx(image, reference, tmp_path):
    (tmp_path / "in.rgb").write_bytes(image.tobytes())
    reference("image", image.shape[1], image.shape[0], tmp_path / "in.rgb", tmp_path)
    return tmp_path


def test_derivatives_are_the_members_at_every_inner_pixel(image, cxx):
    h, w, _ = image.shape
    for name, dtype in OPERATORS:
        result = getattr(tessak, name)(image)
        assert result.dtype == dtype and result.shape == (h - 2, w - 2, 3), name
        expected = np.fromfile(cxx / name, dtype=dtype).reshape(h - 2, w - 2, 3)
        np.testing.assert_array_equal(result, expected, err_msg=name)


def test_fixed_filters_are_the_members(image, cxx):
    for number, name in enumerate(tessak.FILTERS):
        result = tessak.filter(image, name)
        assert result.dtype == np.uint8 and result.shape == image.shape, name
        expected = np.fromfile(cxx / f"filter{number}", dtype=np.uint8).reshape(image.shape)
        np.testing.assert_array_equal(result, expected, err_msg=name)


def test_arrays_in_another_layout_give_the_same_results(image):
    strided = np.asfortranarray(image)
    wide = np.concatenate([image, image], axis=1)[:, ::2]
    for name, _ in OPERATORS:
        operator = getattr(tessak, name)
        np.testing.assert_array_equal(operator(strided), operator(image), err_msg=name)
    np.testing.assert_array_equal(tessak.dx(wide), tessak.dx(np.ascontiguousarray(wide)))
    assert tessak.filter(image.astype(np.float64), "sobel_v").dtype == np.uint8


@pytest.mark.parametrize("call, error", [
    (lambda: tessak.dx(np.zeros((5, 5), np.uint8)), "shape"),
    (lambda: tessak.dx(np.zeros((5, 5, 4), np.uint8)), "shape"),
    (lambda: tessak.laplacian(np.zeros((2, 9, 3), np.uint8)), "too small"),
    (lambda: tessak.filter(np.zeros((5, 5, 3), np.uint8), "blur"), "sobel_v"),
    # Values no byte holds are refused, not truncated or wrapped: imread's floats in [0, 1].
    (lambda: tessak.magnitude(np.full((5, 5, 3), 0.5, np.float32)), "0 to 255"),
    (lambda: tessak.filter(np.full((5, 5, 3), 256), "sobel_v"), "0 to 255"),
    (lambda: tessak.dx(np.full((5, 5, 3), -1.0)), "0 to 255"),
    (lambda: tessak.dx(None), "numpy array"),
])
def test_what_is_not_an_image_is_refused(call, error):
    with pytest.raises((ValueError, TypeError), match=error):
        call()
