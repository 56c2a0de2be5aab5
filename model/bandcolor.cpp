#include "bandcolor.h"

double BandWidth(double vmax) { return static_cast<double>(static_cast<long double>(vmax) / 10.0L); }

ColorValue BandColor(double m, double N) {
    const long double n = N;
    if (m > 0 && m < n) return kBandColors[0];
    for (int band = 2; band <= 10; ++band) {
        if ((band - 1) * n <= m && band * n > m) return kBandColors[band - 1];
    }
    return kOutOfRangeColor;
}
