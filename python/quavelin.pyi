"""Electrostatic potential in a tank walled by four plates."""

import os
from typing import IO, Literal, NamedTuple, Sequence

import numpy as np
import numpy.typing as npt

__version__: str
DEFAULT_TERMS: int
MAX_TERMS: int
MEASUREMENT_FILE_LIMIT: int

def potential(
    length: int,
    height: int,
    v1: float,
    v2: float,
    v3: float,
    v4: float,
    x: float,
    y: float,
    *,
    terms: int = 50,
) -> float:
    """Potential at one point, rounded to a float."""

def probe_text(
    length: int,
    height: int,
    v1: float,
    v2: float,
    v3: float,
    v4: float,
    x: float,
    y: float,
    *,
    terms: int = 50,
) -> str:
    """Potential at one point as the window's probe shows it."""

def potential_map(
    length: int,
    height: int,
    v1: float,
    v2: float,
    v3: float,
    v4: float,
    *,
    terms: int = 50,
    engine: Literal["fast", "literal"] = "fast",
    threads: int | None = None,
) -> npt.NDArray[np.float64]:
    """Potential at every grid point of the tank, indexed [y, x]."""

def band_colors(values: npt.ArrayLike, vmax: float) -> npt.NDArray[np.uint8]:
    """Colours of the ten bands for potentials, shape values.shape + (3,)."""

class Line(NamedTuple):
    """One line of a tank: an equipotential or a field line."""

    kind: Literal["equipotential", "field"]
    value: float
    number: int
    points: npt.NDArray[np.float64]

def lines(
    length: int,
    height: int,
    v1: float,
    v2: float,
    v3: float,
    v4: float,
    *,
    levels: Sequence[float] | None = None,
    vmax: float = 100.0,
    field_lines: int = 12,
    terms: int = 50,
    engine: Literal["fast", "literal"] = "fast",
    threads: int | None = None,
) -> list[Line]:
    """Equipotentials and field lines of the tank, as quavelin-map --lines gives them."""

class Comparison(NamedTuple):
    """Measured points against the series, as quavelin-map --compare gives them."""

    x: npt.NDArray[np.float64]
    y: npt.NDArray[np.float64]
    measured: npt.NDArray[np.float64]
    theory: npt.NDArray[np.float64]
    difference: npt.NDArray[np.float64]
    count: int
    mean: float
    rms: float
    largest: float
    largest_at: tuple[float, float]

def compare(
    measurements: str | bytes | os.PathLike[str] | os.PathLike[bytes] | IO[str] | IO[bytes] | None = None,
    length: int = 150,
    height: int = 150,
    v1: float = 100.0,
    v2: float = 0.0,
    v3: float = 0.0,
    v4: float = 100.0,
    *,
    text: str | None = None,
    scale: float = 1.0,
    terms: int = 50,
) -> Comparison:
    """Compares points measured in a lab tank with the series, as quavelin-map --compare."""
def figure(
    length: int,
    height: int,
    v1: float,
    v2: float,
    v3: float,
    v4: float,
    *,
    format: Literal["svg", "pdf", "png"] = "svg",
    levels: Sequence[float] | None = None,
    field_lines: int = 12,
    terms: int = 50,
    vmax: float | None = None,
    measurements: str | bytes | os.PathLike[str] | os.PathLike[bytes] | IO[str] | IO[bytes]
    | None = None,
    scale: float = 1.0,
) -> bytes:
    """The tank's lab figure as quavelin-map draws it: SVG, PDF or PNG bytes."""
