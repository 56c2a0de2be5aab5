import os
import subprocess
import sys

import pytest


@pytest.fixture(scope="session")
def quavelin_map():
    """Runs the built quavelin-map with the given arguments, after the options of a tank
    (length, height, v1, v2, v3, v4) when one is given, with `stdin` as its standard
    input; returns the finished process."""
    program = os.environ["QUAVELIN_MAP"]

    def run(*args, tank=None, stdin=None):
        if tank is not None:
            names = ("--length", "--height", "--v1", "--v2", "--v3", "--v4")
            args = [item for pair in zip(names, tank) for item in pair] + list(args)
        return subprocess.run([program, *map(str, args)], capture_output=True, text=True,
                              input=stdin)

    return run


@pytest.fixture
def run_python():
    """Runs a script in a fresh interpreter that imports the module under test."""

    def run(script, **kwargs):
        return subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                              **kwargs)

    return run
