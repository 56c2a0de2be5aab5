// The map's CSV from the WebAssembly core, as `quavelin-map --csv` writes it, on
// standard output: the tank and --terms arguments of quavelin-map. It holds the fast
// sweep in WebAssembly to the desktop's, bit for bit.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "commandline.h"
#include "csvrows.h"
#include "exitstatus.h"
#include "mapsweep.h"

namespace {

class CsvSink : public PotentialSink {
public:
    explicit CsvSink(double bandWidth) : bandWidth_(bandWidth) { text += kMapCsvHeader; }
    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        AppendMapCsvRow(text, x, y, potential, BandColor(potential, bandWidth_));
    }
    std::string text;

private:
    double bandWidth_;
};

}  // namespace

int main(int argc, char** argv) {
    return RunCommandLine(
        std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
        [](const MapOptions& options) {
            CsvSink csv(BandWidth(options.input.VMax));
            CountingSink counted(csv);
            SweepNamingFaults(options.input, counted, options.engine, options.terms,
                              [](const EMathError& fault, GridPoint point) {
                                  throw std::runtime_error(MessageAtPoint(fault.Message(), point));
                              });
            std::cout << csv.text;
            return 0;
        });
}
