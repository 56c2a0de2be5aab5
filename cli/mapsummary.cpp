#include "mapsummary.h"

#include <iomanip>
#include <string>

#include "maprecorder.h"
#include "numbertext.h"

void PrintMapSummary(const MapOptions& options, std::ostream& out, ProgressLine& progress) {
    static constexpr const char* kBands[][2] = {
        {"0 to N", "green"},   {"N to 2N", "red"},     {"2N to 3N", "blue"},
        {"3N to 4N", "aqua"},  {"4N to 5N", "black"},  {"5N to 6N", "gray"},
        {"6N to 7N", "olive"}, {"7N to 8N", "maroon"}, {"8N to 9N", "fuchsia"},
        {"9N to 10N", "teal"}, {"outside", "white"}};
    const double bandWidth = BandWidth(options.input.VMax);
    MapRecorder recorder(bandWidth, progress);
    SweepNamingFaults(options.input, recorder, options.engine, options.terms, options.threads);
    progress.Erase();

    const Grid grid = GridOf(options.input);
    out << "Length " << options.input.Length << ", Height " << options.input.Height << ": "
        << grid.columns << " x " << grid.rows << " grid points, " << grid.Points() << " in all\n"
        << "N = VMax / 10 = " << FloatText(bandWidth, '.') << "\n"
        << "band  range      colour      points\n";
    for (std::size_t band = 0; band <= BandTally::kOutside; ++band) {
        const std::string number = band < BandTally::kOutside ? std::to_string(band + 1) : "-";
        out << std::left << std::setw(6) << number << std::setw(11) << kBands[band][0]
            << std::setw(8) << kBands[band][1] << std::right << std::setw(10)
            << recorder.Tally().Count(band) << '\n';
    }
}
