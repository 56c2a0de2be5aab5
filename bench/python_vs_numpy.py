"""quavelin.potential_map beside the NumPy script of bench/numpy_map.py, in one process
with NumPy imported, at 1000 x 1000: the best of several runs of each.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_vs_numpy.py
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import numpy_map  # noqa: E402
import quavelin  # noqa: E402


def best(run, repeats=7):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


tank = (1000, 1000, 100, 0, 0, 100)
numpy_time = best(lambda: numpy_map.potential_map(*tank))
for threads in (1, 2):
    quavelin_time = best(lambda: quavelin.potential_map(*tank, threads=threads))
    print(f"quavelin.potential_map, {threads} thread(s): {quavelin_time:.4f} s")
print(f"NumPy closed form, float64, 25 odd harmonics: {numpy_time:.4f} s")
