#include "potential.h"

#include <cmath>
#include <cstring>

#include "floatfaults.h"

namespace {

// Every arithmetic step goes through these so that its fault, if any, is seen before
// the next step runs.
long double Mul(long double a, long double b) { return Checked(a * b); }
long double Div(long double a, long double b) { return Checked(a / b); }
long double Sub(long double a, long double b) { return Checked(a - b); }

long double HalfExp(long double z) { return Div(Checked(std::exp(z)), 2.0L); }

long double Sinh(long double z) {
    const long double h = HalfExp(z);
    return Sub(h, Div(0.25L, h));
}

long double Cosh(long double z) {
    const long double h = HalfExp(z);
    return Checked(h + Div(0.25L, h));
}

long double Sin(long double z) { return Checked(std::sin(z)); }

// g = 1 - cos K: 2 for odd k, exactly 0 for even k.
long double OneMinusCos(long double K) { return Sub(1.0L, Checked(std::cos(K))); }

// (K * numerator) / denominator, in that order.
long double Argument(long double K, long double numerator, long double denominator) {
    return Div(Mul(K, numerator), denominator);
}

// Term of a plate whose series grows from zero at the near wall:
// sin(along) * (sinh(across) * ((g / sinh(span)) * ((2 * V) / K))).
long double RisingTerm(long double K, long double V, long double along, long double across,
                       long double span) {
    const long double g = OneMinusCos(K);
    const long double weight = Mul(Div(g, Sinh(span)), Div(Mul(2.0L, V), K));
    const long double profile = Mul(Sinh(across), weight);
    return Mul(Sin(along), profile);
}

// Term of a plate whose series falls to zero at the far wall, written as a difference:
// sin(along) * ((sinh(across) - cosh(across) * (sinh(span) / cosh(span)))
//               * ((g * ((2 * V) / K)) * ((cosh(span) * (-1)) / sinh(span)))).
long double FallingTerm(long double K, long double V, long double along, long double across,
                        long double span) {
    const long double g = OneMinusCos(K);
    const long double scale = Mul(g, Div(Mul(2.0L, V), K));
    const long double cothSpan = Div(Mul(Cosh(span), -1.0L), Sinh(span));
    const long double weight = Mul(scale, cothSpan);
    const long double tanhSpan = Div(Sinh(span), Cosh(span));
    const long double shape = Sub(Sinh(across), Mul(Cosh(across), tanhSpan));
    return Mul(Sin(along), Mul(shape, weight));
}

double AddToSum(long double term, double sum) { return CheckedToDouble(Checked(term + sum)); }

}  // namespace

long double ExtendedPi() {
    static const long double pi = [] {
        const unsigned char bytes[10] = {0x35, 0xC2, 0x68, 0x21, 0xA2,
                                         0xDA, 0x0F, 0xC9, 0x00, 0x40};
        long double value = 0;
        std::memcpy(&value, bytes, sizeof bytes);
        return value;
    }();
    return pi;
}

long double PotentialAt(const TTankInput& input, std::int32_t x, std::int32_t y) {
    const long double L = input.Length;
    const long double H = input.Height;
    const long double pi = ExtendedPi();
    ClearFloatFaults();

    double SA = 0, SB = 0, SC = 0, SD = 0;
    for (int k = 1; k <= 50; ++k) {
        const long double K = Mul(k, pi);
        // Each term forms its own arguments, as the written series does (this is the
        // reference: nothing is shared), and its span argument first, so that a zero
        // side is met there: q = K L / H for V2 and V4, s = K H / L for V1 and V3.
        {
            const long double q = Argument(K, L, H), p = Argument(K, x, H), u = Argument(K, y, H);
            SA = AddToSum(RisingTerm(K, input.V2, u, p, q), SA);
        }
        {
            const long double q = Argument(K, L, H), p = Argument(K, x, H), u = Argument(K, y, H);
            SB = AddToSum(FallingTerm(K, input.V4, u, p, q), SB);
        }
        {
            const long double s = Argument(K, H, L), r = Argument(K, y, L), w = Argument(K, x, L);
            SC = AddToSum(FallingTerm(K, input.V1, w, r, s), SC);
        }
        {
            const long double s = Argument(K, H, L), r = Argument(K, y, L), w = Argument(K, x, L);
            SD = AddToSum(RisingTerm(K, input.V3, w, r, s), SD);
        }
    }
    return Checked(Checked(Checked(static_cast<long double>(SA) + SB) + SC) + SD);
}
