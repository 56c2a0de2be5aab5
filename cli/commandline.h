#pragma once

#include <string>
#include <vector>

#include "mapoptions.h"

// Reads the arguments after the program name, with CLI11, from one declaration of the
// options that also gives the help. Options take their value as the next argument or
// after "=" (--length=200); a repeated option overrides the earlier one, except --probe,
// which adds a point. --help and --version end the reading. Raises UsageError for an
// unknown option, a missing value, a value that is not a number of the option's kind in
// the C locale, or two outputs that name the same file.
MapOptions ParseCommandLine(const std::vector<std::string>& args);

// What follows a usage error's message.
std::string UsageText();
std::string HelpText();
std::string VersionText();
