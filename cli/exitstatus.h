#pragma once

#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "commandline.h"
#include "programname.h"
#include "usageerror.h"

// Runs a command and turns what it raises into quavelin-map's message on `err` and its
// exit status: 2 for a usage error (with the usage text), 1 for any other failure;
// otherwise the command's own status.
template <typename Command>
int ExitStatusOf(std::ostream& err, Command command) {
    try {
        return command();
    } catch (const UsageError& error) {
        err << kProgramPrefix << error.what() << '\n' << UsageText();
        return 2;
    } catch (const std::bad_alloc&) {
        err << kProgramPrefix << "not enough memory for this map\n";
        return 1;
    } catch (const std::exception& error) {
        err << kProgramPrefix << error.what() << '\n';
        return 1;
    }
}

// Parses quavelin-map's arguments, prints the help or version text on `out` when they ask
// for it, and otherwise returns run(options); errors as ExitStatusOf gives them.
template <typename Run>
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   Run run) {
    return ExitStatusOf(err, [&] {
        const MapOptions options = ParseCommandLine(args);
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
        return run(options);
    });
}
