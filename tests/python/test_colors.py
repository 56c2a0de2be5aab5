import math

import numpy as np
import pytest

import quavelin

GREEN, RED, BLUE, AQUA = (0, 128, 0), (255, 0, 0), (0, 0, 255), (0, 255, 255)
BLACK, GRAY, OLIVE, MAROON = (0, 0, 0), (128, 128, 128), (128, 128, 0), (128, 0, 0)
FUCHSIA, TEAL, WHITE = (255, 0, 255), (0, 128, 128), (255, 255, 255)


@pytest.mark.parametrize("value, vmax, colour", [
    (0.0, 100, WHITE),
    (-0.0, 100, WHITE),
    (5e-324, 100, GREEN),
    (9.999999999999998, 100, GREEN),
    (10.0, 100, RED),
    (25.0, 100, BLUE),
    (30.0, 100, AQUA),
    (45.0, 100, BLACK),
    (55.0, 100, GRAY),
    (65.0, 100, OLIVE),
    (75.0, 100, MAROON),
    (88.2306336, 100, FUCHSIA),
    (99.0276159455423, 100, TEAL),
    (100.0, 100, WHITE),
    (101.2727313, 100, WHITE),
    (-1.0, 100, WHITE),
    (math.nan, 100, WHITE),
    (math.inf, 100, WHITE),
    (5.0, 0, WHITE),
    (5.0, -100, WHITE),
    (0.3, 1, BLUE),
])
def test_each_value_gets_its_band_colour(value, vmax, colour):
    assert tuple(quavelin.band_colors(value, vmax)) == colour


def test_the_colours_keep_the_shape_of_the_values():
    values = np.array([[0.0, 15.0, 99.0], [50.0, -3.0, 200.0]])
    colours = quavelin.band_colors(values, 100)
    assert colours.dtype == np.uint8 and colours.shape == (2, 3, 3)
    assert [tuple(c) for c in colours.reshape(-1, 3)] == [WHITE, RED, TEAL, GRAY, WHITE, WHITE]
    # Lists, integers, float32 and strided views are converted.
    assert np.array_equal(quavelin.band_colors(values.T, 100), colours.transpose(1, 0, 2))
    assert np.array_equal(quavelin.band_colors(values.astype(np.float32), 100), colours)
    assert np.array_equal(quavelin.band_colors([[0, 15, 99], [50, -3, 200]], 100), colours)
    assert quavelin.band_colors(np.empty((0, 4)), 100).shape == (0, 4, 3)
