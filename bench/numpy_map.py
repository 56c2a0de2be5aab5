"""The map as a student would compute it with NumPy: the closed form of the series in
float64, vectorised over the grid, with the odd harmonics up to 50.

    /usr/bin/python3 bench/numpy_map.py [LENGTH HEIGHT]    # prints the seconds it took

Imported, `potential_map(length, height, v1, v2, v3, v4)` gives the grid as [y, x], the
same shape as quavelin.potential_map, for timing both in one process.
"""
import sys
import time

import numpy as np


def potential_map(length, height, v1, v2, v3, v4, harmonics=50):
    x = np.arange(length + 1, dtype=np.float64)
    y = np.arange(height + 1, dtype=np.float64)[:, np.newaxis]
    v = np.zeros((height + 1, length + 1))
    for n in range(1, harmonics + 1, 2):
        k = n * np.pi
        # Each term is a function of y times a function of x.
        sides = 4 / k * np.sin(k * y / height) / np.sinh(k * length / height)
        top_bottom = 4 / k * (v1 * np.sinh(k * (height - y) / length)
                              + v3 * np.sinh(k * y / length)) / np.sinh(k * height / length)
        v += sides * (v2 * np.sinh(k * x / height) + v4 * np.sinh(k * (length - x) / height))
        v += top_bottom * np.sin(k * x / length)
    return v


if __name__ == "__main__":
    length, height = (int(a) for a in sys.argv[1:3]) if len(sys.argv) > 2 else (1000, 1000)
    start = time.perf_counter()
    potential_map(length, height, 100, 0, 0, 100)
    print(f"{time.perf_counter() - start:.4f}")
