/*
 * Turns the page's tank object into a field to evaluate and a colour-scale top, and gives faults
 * the names the page knows. The embind registrations at the end are what let a plain JavaScript
 * object become PagePlates and a PageFault become one.
 */
#include "pagetank.h"

#include <emscripten/bind.h>

#include "layoutengine.h"
#include "seriesfield.h"
#include "tankinput.h"

using emscripten::val;

namespace {

TTankInput InputOf(const PagePlates& tank) {
    TTankInput input;
    input.Length = tank.length;
    input.Height = tank.height;
    input.V1 = tank.v1;
    input.V2 = tank.v2;
    input.V3 = tank.v3;
    input.V4 = tank.v4;
    input.VMax = tank.vmax;
    return input;
}

}  // namespace

PageTank TankOf(const val& tank) {
    // Tested before the plates are read, since embind throws a TypeError when an object lacks a
    // registered field.
    if (tank.hasOwnProperty("solved"))
        return {HeldLayoutField(tank["solved"].as<double>()), tank["vmax"].as<double>()};
    const auto plates = tank.as<PagePlates>();
    // Each call builds a new SeriesField, owned by the returned pointer.
    return {std::make_shared<const SeriesField>(InputOf(plates), plates.terms), plates.vmax};
}

std::string PointFaultName(PointFault fault) {
    switch (fault) {
        case PointFault::InvalidOperation:
            return "invalidOperation";
        case PointFault::DivisionByZero:
            return "divisionByZero";
        case PointFault::Overflow:
            return "overflow";
        case PointFault::Undefined:
            return "undefined";
        case PointFault::OutsideTank:
            return "outsideTank";
        // Leaves the switch for the final return, so a value outside the enumerators would also
        // read "insulator".
        case PointFault::InsideInsulator:
            break;
    }
    return "insulator";
}

EMSCRIPTEN_BINDINGS(quavelin_tank) {
    emscripten::value_object<PagePlates>("PagePlates")
        .field("length", &PagePlates::length)
        .field("height", &PagePlates::height)
        .field("v1", &PagePlates::v1)
        .field("v2", &PagePlates::v2)
        .field("v3", &PagePlates::v3)
        .field("v4", &PagePlates::v4)
        .field("vmax", &PagePlates::vmax)
        .field("terms", &PagePlates::terms);
    // Wrapping a PageFault in a val needs this registration at run time.
    emscripten::value_object<PageFault>("PageFault")
        .field("kind", &PageFault::kind)
        .field("x", &PageFault::x)
        .field("y", &PageFault::y);
}
