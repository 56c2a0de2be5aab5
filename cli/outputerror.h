#pragma once

#include <stdexcept>

// An output file that could not be written in full.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
