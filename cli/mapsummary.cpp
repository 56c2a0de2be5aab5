/*
 * Prints the map's statistics from a sweep of its own, whose recorder gets no CSV, image or other
 * sink and so only tallies colours and counts progress. The table follows once the sweep has
 * succeeded, so a fault raised there leaves nothing half printed.
 */
#include "mapsummary.h"

#include <iomanip>
#include <string>

#include "bandcaptions.h"
#include "maprecorder.h"
#include "numbertext.h"

void PrintMapSummary(const MapField& map, std::ostream& out, ProgressLine& progress) {
    const Field& field = *map.field;
    const double bandWidth = BandWidth(map.vmax);
    MapRecorder recorder(bandWidth, progress);
    SweepNamingFaults(field, recorder, map.options.threads);
    progress.Erase();

    const Grid grid = field.PointGrid();
    out << "Length " << field.Length() << ", Height " << field.Height() << ": " << grid.columns
        << " x " << grid.rows << " grid points, " << grid.Points() << " in all\n"
        << "N = VMax / 10 = " << FloatText(bandWidth, '.') << "\n"
        << "band  range      colour      points\n";
    // kOutside is included as the last row. Bands count from 0 but print from 1, so band 0 shows
    // as "1" and the outside row as "-".
    for (std::size_t band = 0; band <= BandTally::kOutside; ++band) {
        const std::string number = band < BandTally::kOutside ? std::to_string(band + 1) : "-";
        out << std::left << std::setw(6) << number << std::setw(11) << kBandNames[band].range
            << std::setw(8) << kBandNames[band].colour << std::right << std::setw(10)
            << recorder.Tally().Count(band) << '\n';
    }
    if (const std::int64_t none = recorder.Tally().Count(BandTally::kNoPotential); none > 0)
        out << std::left << std::setw(6) << "-" << std::setw(11) << "none" << std::setw(8)
            << "silver" << std::right << std::setw(10) << none << '\n';
}
