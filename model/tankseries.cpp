#include "tankseries.h"

#include "seriesarithmetic.h"

using namespace series;

TankSeries::TankSeries(const TTankInput& input, int terms) : input_(input), terms_(terms) {}

long double TankSeries::Potential(long double x, long double y) const {
    return PotentialAtPoint(input_, x, y, terms_);
}

namespace {

// The derivatives of one plate's term sin(along) * (profile(across) * weight) with respect
// to the coordinate along the plate and the one across it; d(argument)/d(coordinate) is
// K / (the side that divides it).
struct TermSlope {
    long double along = 0;
    long double across = 0;
};

TermSlope RisingSlope(long double K, long double V, long double along, long double across,
                      long double span, long double side) {
    const long double weight = RisingWeight(K, V, span);
    const long double rate = Div(K, side);
    return {Mul(Mul(Cos(along), Mul(Sinh(across), weight)), rate),
            Mul(Mul(Sin(along), Mul(Cosh(across), weight)), rate)};
}

TermSlope FallingSlope(long double K, long double V, long double along, long double across,
                       long double span, long double side) {
    const long double weight = FallingWeight(K, V, span);
    const long double tanhSpan = SpanTanh(span);
    const long double rate = Div(K, side);
    const long double shape = Sub(Sinh(across), Mul(Cosh(across), tanhSpan));
    const long double shapeSlope = Sub(Cosh(across), Mul(Sinh(across), tanhSpan));
    return {Mul(Mul(Cos(along), Mul(shape, weight)), rate),
            Mul(Mul(Sin(along), Mul(shapeSlope, weight)), rate)};
}

}  // namespace

// The plates V2 and V4 run along y (their sine is of u = K y / H, their profile of
// p = K x / H); V1 and V3 run along x (sine of w = K x / L, profile of r = K y / L).
FieldGradient TankSeries::Gradient(long double x, long double y) const {
    const long double L = input_.Length;
    const long double H = input_.Height;
    const long double pi = ExtendedPi();
    ClearFloatFaults();

    FieldGradient sum;
    for (int k = 1; k <= terms_; ++k) {
        const long double K = Mul(k, pi);
        const long double q = Argument(K, L, H), p = Argument(K, x, H), u = Argument(K, y, H);
        const long double s = Argument(K, H, L), r = Argument(K, y, L), w = Argument(K, x, L);
        const TermSlope a = RisingSlope(K, input_.V2, u, p, q, H);
        const TermSlope b = FallingSlope(K, input_.V4, u, p, q, H);
        const TermSlope c = FallingSlope(K, input_.V1, w, r, s, L);
        const TermSlope d = RisingSlope(K, input_.V3, w, r, s, L);
        sum.dVdx = Add(sum.dVdx, Add(Add(a.across, b.across), Add(c.along, d.along)));
        sum.dVdy = Add(sum.dVdy, Add(Add(a.along, b.along), Add(c.across, d.across)));
    }
    return sum;
}
