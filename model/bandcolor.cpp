#include "bandcolor.h"

#include "extended.h"

double BandWidth(double vmax) { return ToDouble(Extended(vmax) / 10); }

// Band k's lower bound (k - 1) N is the upper bound that failed for band k - 1, so only
// the upper bounds need testing once m > 0. With N <= 0 no upper bound exceeds m.
ColorValue BandColor(double m, double N) {
    if (!(m > 0)) return kOutOfRangeColor;
    const Extended n = N;
    for (int band = 1; band <= 10; ++band) {
        if (m < band * n) return kBandColors[band - 1];
    }
    return kOutOfRangeColor;
}

ColorValue MapColor(double m, double N) { return m != m ? kNoPotentialColor : BandColor(m, N); }
