// quavelin-map's probes from the WebAssembly core: the tank, --terms and --probe
// arguments, with quavelin-map's own lines, errors and exit status.
#include <iostream>
#include <string>
#include <vector>

#include "commandline.h"
#include "exitstatus.h"
#include "probes.h"

int main(int argc, char** argv) {
    return ExitStatusOf(std::cerr, [&] {
        const MapOptions options =
            ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        switch (options.action) {
            case MapOptions::Action::Help:
                std::cout << HelpText();
                return 0;
            case MapOptions::Action::Version:
                std::cout << VersionText();
                return 0;
            case MapOptions::Action::Run:
                break;
        }
        const std::vector<ProbeResult> probes = EvaluateProbes(options);
        PrintProbes(probes, std::cout, std::cerr);
        return AnyFaulted(probes) ? 1 : 0;
    });
}
