// The map's CSV from the WebAssembly core, as `quavelin-map --csv` writes it, on
// standard output: the tank, --terms, --layout and --preset arguments of quavelin-map. It
// holds the fast sweep and the electrodes' solver in WebAssembly to the desktop's.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "commandline.h"
#include "csvrows.h"
#include "exitstatus.h"
#include "mapfield.h"
#include "mapsweep.h"

namespace {

class CsvSink : public PotentialSink {
public:
    explicit CsvSink(double bandWidth) : bandWidth_(bandWidth) { text += kMapCsvHeader; }
    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        AppendMapCsvRow(text, x, y, potential, MapColor(potential, bandWidth_));
    }
    std::string text;

private:
    double bandWidth_;
};

}  // namespace

int main(int argc, char** argv) {
    return RunCommandLine(
        std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
        [](const MapOptions& given) {
            const MapField map = MapFieldOf(given);
            CsvSink csv(BandWidth(map.vmax));
            CountingSink counted(csv);
            SweepNamingFaults(*map.field, counted, [](const EMathError& fault, GridPoint point) {
                throw std::runtime_error(MessageAtPoint(fault.Message(), point));
            });
            std::cout << csv.text;
            return 0;
        });
}
