#include "potential.h"

#include <cstring>

#include "seriesarithmetic.h"

namespace {

using namespace series;

// sin(along) * (sinh(across) * weight), the weight formed first.
long double RisingTerm(long double K, long double V, long double along, long double across,
                       long double span) {
    const long double weight = RisingWeight(K, V, span);
    const long double profile = Mul(Sinh(across), weight);
    return Mul(Sin(along), profile);
}

// sin(along) * ((sinh(across) - cosh(across) * tanh(span)) * weight), written as a
// difference.
long double FallingTerm(long double K, long double V, long double along, long double across,
                        long double span) {
    const long double weight = FallingWeight(K, V, span);
    const long double tanhSpan = SpanTanh(span);
    const long double shape = Sub(Sinh(across), Mul(Cosh(across), tanhSpan));
    return Mul(Sin(along), Mul(shape, weight));
}

double AddToSum(long double term, double sum) { return CheckedToDouble(Add(term, sum)); }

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

namespace {

// Integer coordinates enter the arguments exactly, so a grid point gives the same bits
// through either caller.
long double EvaluateSeries(const TTankInput& input, long double x, long double y, int terms) {
    const long double L = input.Length;
    const long double H = input.Height;
    const long double pi = ExtendedPi();
    ClearFloatFaults();

    double SA = 0, SB = 0, SC = 0, SD = 0;
    for (int k = 1; k <= terms; ++k) {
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
    return Add(Add(Add(SA, SB), SC), SD);
}

}  // namespace

long double PotentialAt(const TTankInput& input, std::int32_t x, std::int32_t y, int terms) {
    return EvaluateSeries(input, x, y, terms);
}

long double PotentialAtPoint(const TTankInput& input, long double x, long double y, int terms) {
    return EvaluateSeries(input, x, y, terms);
}
