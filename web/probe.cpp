// quavelin-map's probes from the WebAssembly core: the tank, --terms and --probe
// arguments, with quavelin-map's own lines, errors and exit status.
#include <iostream>
#include <string>
#include <vector>

#include "commandline.h"
#include "exitstatus.h"
#include "probes.h"

int main(int argc, char** argv) {
    return RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                          [](const MapOptions& options) {
                              const std::vector<ProbeResult> probes = EvaluateProbes(options);
                              PrintProbes(probes, std::cout, std::cerr);
                              return AnyFaulted(probes) ? 1 : 0;
                          });
}
