#pragma once

#include <stdexcept>

// A command line that cannot be run; the text names the culprit.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
