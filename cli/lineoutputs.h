#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figurelines.h"
#include "tablekind.h"

// The outputs built on the tank's lines, as the command line asks for them; an empty path
// asks for nothing.
struct LineOutputs {
    std::string linesPath;  // --lines: the lines as CSV
    std::string svgPath;    // --svg: the figure
    std::string pdfPath;    // --pdf: the figure on an A4 page
    std::string pngPath;    // --figure-png: that page as a picture
    std::vector<double> levels;
    bool levelsGiven = false;  // else the band edges between the plates' voltages
    int fieldLines = kDefaultFieldLines;
    // --traced or --scan: how the measured lines are drawn from --compare's table; none
    // to guess.
    std::optional<TableKind> tableKind;

    bool Any() const {
        return !linesPath.empty() || !svgPath.empty() || !pdfPath.empty() || !pngPath.empty();
    }
};
