#pragma once

#include <array>
#include <cstdint>

// A colour as the drawing surface takes it: 0x00BBGGRR.
using ColorValue = std::uint32_t;

// The ten band colours, from 0..N up to 9N..10N, then white for everything else.
inline constexpr std::array<ColorValue, 10> kBandColors = {
    0x008000,  // green
    0x0000FF,  // red
    0xFF0000,  // blue
    0xFFFF00,  // aqua
    0x000000,  // black
    0x808080,  // gray
    0x008080,  // olive
    0x000080,  // maroon
    0xFF00FF,  // fuchsia
    0x808000,  // teal
};
inline constexpr ColorValue kOutOfRangeColor = 0xFFFFFF;  // white

// The width N of one band: VMax / 10, divided in extended precision and rounded to
// double.
double BandWidth(double vmax);

// The colour of potential m: band k holds (k - 1) N <= m < k N, except that band 1
// excludes 0 itself. Zero, negative values, values from 10 N up, NaN, and every value
// when N <= 0 are white. The bounds k N are exact products in extended precision.
ColorValue BandColor(double m, double N);

// The colour of a point without a potential (NaN: in a region nothing fixes, or inside an
// insulator), which no band and no value outside the scale has: silver.
inline constexpr ColorValue kNoPotentialColor = 0xC0C0C0;

// The map's colour of a point: BandColor, or kNoPotentialColor for NaN.
ColorValue MapColor(double m, double N);
