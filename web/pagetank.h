// What the page's engine modules share: the page's tank as the field it maps, and a
// fault as the page words it.
#pragma once

#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <string>

#include "field.h"
#include "probeanswer.h"

// The plates' tank as the page holds it once its fields are read.
struct PagePlates {
    std::int32_t length = 0;
    std::int32_t height = 0;
    double v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    double vmax = 0;
    int terms = 0;
};

// The page's tank: the plates' that readTank answered, or a layout's that readLayout
// answered ({solved, vmax, ...}), as the field it maps and the top of its colour scale.
struct PageTank {
    std::shared_ptr<const Field> field;
    double vmax = 0;
};

PageTank TankOf(const emscripten::val& tank);

// A fault at a point, or of the lines as a whole (x and y ""), for the page to word:
// kind one of "invalidOperation", "divisionByZero", "overflow", "undefined", "insulator",
// "outsideTank".
struct PageFault {
    std::string kind;
    std::string x;
    std::string y;
};

std::string PointFaultName(PointFault fault);
