#pragma once

#include <array>
#include <string>
#include <vector>

#include "figurewords.h"

// The ten bands from the bottom up, then everything else, as the map's summary names them:
// the range in N = VMax / 10 and the colour.
struct BandName {
    const char* range;
    const char* colour;
};

inline constexpr std::array<BandName, 11> kBandNames{{{"0 to N", "green"},
                                                      {"N to 2N", "red"},
                                                      {"2N to 3N", "blue"},
                                                      {"3N to 4N", "aqua"},
                                                      {"4N to 5N", "black"},
                                                      {"5N to 6N", "gray"},
                                                      {"6N to 7N", "olive"},
                                                      {"7N to 8N", "maroon"},
                                                      {"8N to 9N", "fuchsia"},
                                                      {"9N to 10N", "teal"},
                                                      {"outside", "white"}}};

// The legend's title, "Bands, N = 10 V" in English, for the scale's top `vmax`.
std::string BandLegendTitle(double vmax, const FigureWords& words);

// The legend's text of each band from the bottom up, its range in volts ("0 to 10 V" in
// English), then the outside's.
std::vector<std::string> BandLegendTexts(double vmax, const FigureWords& words);
