// quavelin-map's probes from the WebAssembly core: the tank, --terms, --layout, --preset and
// --probe arguments, with quavelin-map's own lines, errors and exit status.
#include <iostream>
#include <string>
#include <vector>

#include "commandline.h"
#include "exitstatus.h"
#include "mapfield.h"
#include "probes.h"

int main(int argc, char** argv) {
    return RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                          [](const MapOptions& given) {
                              const MapField map = MapFieldOf(given);
                              const std::vector<ProbeResult> probes =
                                  EvaluateProbes(map.options, *map.field);
                              PrintProbes(probes, std::cout, std::cerr);
                              return AnyFaulted(probes) ? 1 : 0;
                          });
}
