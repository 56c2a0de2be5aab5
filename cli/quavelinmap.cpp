#include "quavelinmap.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <new>
#include <optional>
#include <stdexcept>

#include "bandtally.h"
#include "commandline.h"
#include "conversions.h"
#include "csvwriter.h"
#include "exceptions.h"
#include "outputfile.h"
#include "potential.h"
#include "rgbimage.h"
#include "usageerror.h"

namespace {

constexpr char kProgram[] = "quavelin-map: ";

// A floating-point fault with the grid or probe point where it arose.
class PointFault : public std::runtime_error {
public:
    PointFault(const EMathError& fault, std::int64_t x, std::int64_t y)
        : std::runtime_error(fault.Message() + " at (" + std::to_string(x) + ", " +
                             std::to_string(y) + ")") {}
};

// (Length + 1) columns of (Height + 1) points; no point at all when a side is negative.
struct Grid {
    std::int64_t columns;
    std::int64_t rows;
    std::int64_t Points() const { return columns * rows; }
};

Grid GridOf(const TTankInput& input) {
    return {std::max<std::int64_t>(std::int64_t{input.Length} + 1, 0),
            std::max<std::int64_t>(std::int64_t{input.Height} + 1, 0)};
}

// Takes every point of one sweep to the outputs that want it, classifying it once.
class MapRecorder : public PotentialSink {
public:
    MapRecorder(double bandWidth, CsvWriter* csv, RgbImage* image)
        : bandWidth_(bandWidth), csv_(csv), image_(image) {}

    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        ++visited_;
        const ColorValue color = BandColor(potential, bandWidth_);
        tally_.Add(color);
        if (csv_) csv_->Row(x, y, potential, color);
        if (image_) image_->SetPixel(x, y, color);
    }

    std::int64_t Visited() const { return visited_; }
    const BandTally& Tally() const { return tally_; }

private:
    double bandWidth_;
    CsvWriter* csv_;
    RgbImage* image_;
    BandTally tally_;
    std::int64_t visited_ = 0;
};

// Sweeps the whole map. A fault arises at the first point not yet visited, which the
// count of visited points locates in the column-by-column order.
void Sweep(const MapOptions& options, MapRecorder& recorder) {
    try {
        SweepPotentials(options.input, recorder, options.engine);
    } catch (const EMathError& fault) {
        const std::int64_t rows = GridOf(options.input).rows;
        throw PointFault(fault, recorder.Visited() / rows, recorder.Visited() % rows);
    }
}

void WriteMapFiles(const MapOptions& options) {
    const Grid grid = GridOf(options.input);
    std::optional<RgbImage> image;
    if (!options.pngPath.empty()) {
        if (grid.Points() == 0)
            throw std::runtime_error("the map has no points and a PNG cannot be empty: '" +
                                     options.pngPath + "' not written");
        // The sweep goes column by column and a PNG row by row, so the picture is held
        // whole; one beyond the machine's memory is refused before the kernel kills us.
        const double bytes = static_cast<double>(grid.Points()) * 3;
        if (bytes > static_cast<double>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE))
            throw std::runtime_error("a PNG of " + std::to_string(grid.columns) + " x " +
                                     std::to_string(grid.rows) +
                                     " pixels needs more memory than this machine has");
        image.emplace(static_cast<std::uint32_t>(std::min<std::int64_t>(grid.columns, UINT32_MAX)),
                      static_cast<std::uint32_t>(grid.rows));
    }
    // Both files are opened before the sweep so that an unwritable folder shows at once.
    std::optional<OutputFile> csvFile, pngFile;
    std::optional<CsvWriter> csv;
    if (!options.csvPath.empty()) {
        csvFile.emplace(options.csvPath);
        csv.emplace(*csvFile);
    }
    if (image) pngFile.emplace(options.pngPath);

    MapRecorder recorder(BandWidth(options.input.VMax), csv ? &*csv : nullptr,
                         image ? &*image : nullptr);
    Sweep(options, recorder);

    if (pngFile) {
        image->WritePng(*pngFile);
        pngFile->Close();
    }
    if (csvFile) csvFile->Commit();
    if (pngFile) pngFile->Commit();
}

void PrintSummary(const MapOptions& options, std::ostream& out) {
    static constexpr const char* kBands[][2] = {
        {"0 to N", "green"},   {"N to 2N", "red"},     {"2N to 3N", "blue"},
        {"3N to 4N", "aqua"},  {"4N to 5N", "black"},  {"5N to 6N", "gray"},
        {"6N to 7N", "olive"}, {"7N to 8N", "maroon"}, {"8N to 9N", "fuchsia"},
        {"9N to 10N", "teal"}, {"outside", "white"}};
    const double bandWidth = BandWidth(options.input.VMax);
    MapRecorder recorder(bandWidth, nullptr, nullptr);
    Sweep(options, recorder);

    const Grid grid = GridOf(options.input);
    out << "Length " << options.input.Length << ", Height " << options.input.Height << ": "
        << grid.columns << " x " << grid.rows << " grid points, " << recorder.Visited()
        << " in all\n"
        << "N = VMax / 10 = " << FloatToStr(bandWidth, '.') << "\n"
        << "band  range      colour      points\n";
    for (std::size_t band = 0; band <= BandTally::kOutside; ++band) {
        const std::string number = band < BandTally::kOutside ? std::to_string(band + 1) : "-";
        out << std::left << std::setw(6) << number << std::setw(11) << kBands[band][0]
            << std::setw(8) << kBands[band][1] << std::right << std::setw(10)
            << recorder.Tally().Count(band) << '\n';
    }
}

// Prints each probe's value; a fault at one probe is reported and the others still run.
int PrintProbes(const MapOptions& options, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const ProbePoint& probe : options.probes) {
        try {
            const std::string value = FloatToStr(PotentialAt(options.input, probe.x, probe.y), '.');
            out << probe.x << ',' << probe.y << ": " << value << '\n';
        } catch (const EMathError& fault) {
            out.flush();
            err << kProgram << PointFault(fault, probe.x, probe.y).what() << '\n';
            status = 1;
        }
    }
    return status;
}

int Run(const MapOptions& options, std::ostream& out, std::ostream& err) {
    switch (options.action) {
        case MapOptions::Action::Help:
            out << HelpText();
            return 0;
        case MapOptions::Action::Version:
            out << VersionText();
            return 0;
        case MapOptions::Action::Run:
            break;
    }
    if (!options.pngPath.empty() || !options.csvPath.empty()) {
        WriteMapFiles(options);
    } else if (options.probes.empty()) {
        PrintSummary(options, out);
    }
    return PrintProbes(options, out, err);
}

}  // namespace

int RunQuavelinMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int status = 0;
    try {
        status = Run(ParseCommandLine(args), out, err);
    } catch (const UsageError& error) {
        err << kProgram << error.what() << '\n' << UsageText();
        return 2;
    } catch (const std::bad_alloc&) {
        err << kProgram << "not enough memory for this map\n";
        return 1;
    } catch (const std::exception& error) {
        err << kProgram << error.what() << '\n';
        return 1;
    }
    if (!out.flush()) {
        err << kProgram << "cannot write to the standard output\n";
        return 1;
    }
    return status;
}
