import math

import numpy as np
import pytest

import quavelin

TANK = (150, 150, 100, 0, 0, 100)


def point(*tank, terms=50):
    return quavelin.potential(*tank, 10, 10, terms=terms)


def whole_map(*tank, terms=50, engine="fast"):
    return quavelin.potential_map(*tank, terms=terms, engine=engine)


@pytest.mark.parametrize("call, kind, message", [
    (lambda: point(*TANK, terms=0), ValueError, "terms must lie between 1 and 1000, not 0"),
    (lambda: point(*TANK, terms=1001), ValueError, "terms must lie between 1 and 1000, not 1001"),
    (lambda: whole_map(*TANK, terms=-5), ValueError, "terms must lie between 1 and 1000"),
    (lambda: whole_map(*TANK, engine="slow"), ValueError,
     "engine must be 'fast' or 'literal', not 'slow'"),
    (lambda: whole_map(*TANK, engine="Fast"), ValueError, "engine must be 'fast' or 'literal'"),
    (lambda: point(2**31, 150, 100, 0, 0, 100), ValueError,
     "length must lie between -2147483648 and 2147483647, not 2147483648"),
    (lambda: whole_map(150, -2**31 - 1, 100, 0, 0, 100), ValueError, "height must lie between"),
    (lambda: quavelin.probe_text(*TANK, 10, 2**40), ValueError, "y must lie between"),
    (lambda: point(150, 150, math.nan, 0, 0, 100), ValueError, "v1 must be a finite number, not nan"),
    (lambda: whole_map(150, 150, 100, 0, 0, -math.inf), ValueError,
     "v4 must be a finite number, not -inf"),
    (lambda: quavelin.band_colors([1.0], math.nan), ValueError, "vmax must be a finite number"),
    (lambda: quavelin.potential(*TANK, math.nan, 10), ValueError, "x must be a finite number, not nan"),
    (lambda: quavelin.probe_text(*TANK, 10.5, -math.inf), ValueError,
     "y must be a finite number, not -inf"),
])
def test_a_value_out_of_range_raises_value_error(call, kind, message):
    with pytest.raises(kind, match="^" + message.replace("(", r"\(")):
        call()


@pytest.mark.parametrize("call", [
    lambda: point(150.5, 150, 100, 0, 0, 100),
    lambda: point("150", 150, 100, 0, 0, 100),
    lambda: point(150, 150, "100", 0, 0, 100),
    lambda: quavelin.potential(*TANK, "10", 10),
    lambda: quavelin.probe_text(*TANK, 10, None),
    lambda: point(150, 150, 100, 0, 0, 100, terms=2.5),
    lambda: whole_map(*TANK, engine=1),
    lambda: whole_map(*TANK, engine=None),
    lambda: quavelin.potential(*TANK, 10, 10, 50),  # terms is keyword-only
    lambda: quavelin.potential_map(*TANK, 50, "fast"),
    lambda: quavelin.potential(*TANK, 10),
    lambda: quavelin.band_colors(["a", "b"], 100),
    lambda: quavelin.band_colors([1.0], "100"),
])
def test_a_wrong_type_or_call_raises_type_error(call):
    with pytest.raises(TypeError):
        call()


def test_numpy_scalars_and_keywords_are_accepted():
    expected = quavelin.potential(*TANK, 10, 10)
    assert quavelin.potential(np.int64(150), np.int32(150), np.float32(100), 0, 0, 100.0,
                              np.int16(10), 10) == expected
    assert quavelin.potential(length=150, height=150, v1=100, v2=0, v3=0, v4=100, x=10,
                              y=10, terms=np.int64(50)) == expected
