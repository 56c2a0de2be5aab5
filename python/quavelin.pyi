"""Electrostatic potential in a tank walled by four plates."""

from typing import Literal

import numpy as np
import numpy.typing as npt

__version__: str
DEFAULT_TERMS: int
MAX_TERMS: int

def potential(
    length: int,
    height: int,
    v1: float,
    v2: float,
    v3: float,
    v4: float,
    x: int,
    y: int,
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
    x: int,
    y: int,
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
) -> npt.NDArray[np.float64]:
    """Potential at every grid point of the tank, indexed [y, x]."""

def band_colors(values: npt.ArrayLike, vmax: float) -> npt.NDArray[np.uint8]:
    """Colours of the ten bands for potentials, shape values.shape + (3,)."""
