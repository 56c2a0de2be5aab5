#pragma once

#include <memory>

#include "electrodelayout.h"
#include "field.h"
#include "mapoptions.h"

// The layout that --layout or --preset names. A file that cannot be read, or does not
// hold a layout, raises std::runtime_error with the reader's message.
ElectrodeLayout ReadMapLayout(const MapOptions& options);

// The field a run maps and the top of its colour scale, with the options as it maps them:
// for a layout, --vmax, unless given, at its highest fixed voltage when that is above 0,
// and --scale, unless given, at its unit's pixels when it names one.
struct MapField {
    MapOptions options;
    std::shared_ptr<const Field> field;
    double vmax = 0;
};

// The four-plate tank's series, or the layout's solution; a layout without one (a short
// circuit, nothing that fixes the potential) raises std::runtime_error naming its parts.
MapField MapFieldOf(const MapOptions& options);
