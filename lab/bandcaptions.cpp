/*
 * Words the legend by filling the patterns of FigureWords with band edges, each a multiple of the
 * width BandWidth derives from VMax.
 */
#include "bandcaptions.h"

#include "bandcolor.h"

std::string BandLegendTitle(double vmax, const FigureWords& words) {
    return FilledPattern(words.bandsTitle, {{"width", FigureNumber(BandWidth(vmax), words)}});
}

std::vector<std::string> BandLegendTexts(double vmax, const FigureWords& words) {
    const long double N = BandWidth(vmax);
    std::vector<std::string> texts;
    // With N = 10, band 3 runs from 30 to 40.
    for (int band = 0; band < 10; ++band)
        texts.push_back(FilledPattern(
            words.bandRange, {{"from", FigureNumber(static_cast<double>(band * N), words)},
                              {"to", FigureNumber(static_cast<double>((band + 1) * N), words)}}));
    texts.push_back(words.outside);
    return texts;
}
