#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "electrodelayout.h"
#include "layouterror.h"

// A layout as a person writes and diffs it, in JSON:
//
//   {
//     "tank": [300, 200],
//     "walls": {"top": "insulating", "right": 0, "bottom": "insulating", "left": 10},
//     "unit": {"name": "cm", "pixels": 10},
//     "electrodes": [
//       {"shape": "bar", "from": [40, 30], "to": [40, 170], "width": 4, "volts": 10},
//       {"shape": "disc", "centre": [150, 100], "radius": 8, "volts": 10},
//       {"shape": "ring", "centre": [150, 100], "inner": 60, "outer": 64, "volts": 0},
//       {"shape": "point", "centre": [250, 100], "volts": 5},
//       {"shape": "disc", "centre": [200, 170], "radius": 10, "volts": "floating"}
//     ],
//     "insulators": [
//       {"shape": "disc", "centre": [60, 170], "radius": 12},
//       {"shape": "rectangle", "from": [10, 10], "to": [30, 20]}
//     ]
//   }
//
// The tank's sides are whole numbers from 1 to 999. All four walls are required, each
// "insulating" or its plate's voltage; "electrodes" and "insulators" may be missing or
// empty. The "unit" is optional (the tank's pixels): its name is 1 to kLayoutUnitNameLimit
// characters, and its pixels per unit a number above 0 and up to kLayoutUnitPixelsLimit.
// A point's "radius" is optional (kPointElectrodeRadius). Every size is at least
// 1 px, a ring's inner radius is under its outer, and volts lie within ±kLayoutVoltsLimit.
// No other key is read: a key the reader does not know is an error rather than a
// setting silently ignored, and a layout written back keeps everything it was read with.

inline constexpr std::size_t kLayoutFileLimit = std::size_t{1} << 20;  // 1 MiB
inline constexpr std::size_t kLayoutElectrodeLimit = 1000;
inline constexpr int kLayoutTankSideLimit = 999;
inline constexpr double kLayoutVoltsLimit = 1e6;
inline constexpr double kLayoutSmallestSize = 1;
inline constexpr std::size_t kLayoutUnitNameLimit = 16;
inline constexpr double kLayoutUnitPixelsLimit = 1e6;

// "bar", "disc", "ring", "point": the electrode's "shape" in the file.
std::string_view ElectrodeShapeName(ElectrodeKind kind);

// "top", "right", "bottom", "left": the wall's key in the file's "walls".
std::string_view WallSideName(WallSide side);

// The layout's wall on that side.
Wall ElectrodeLayout::*WallOf(WallSide side);

// The part of a layout that an error is about.
enum class LayoutSection { Layout, Tank, Walls, Unit, Electrode, Insulator };

struct LayoutPlace {
    LayoutSection section = LayoutSection::Layout;
    std::size_t number = 0;  // an electrode's or insulator's place in its list, from 1
    std::string shape;       // its "shape", once known
};

// What a value should have been.
enum class LayoutValueKind {
    Object,
    List,
    Number,
    Point,           // [x, y]
    TankSides,       // [length, height]
    Text,            // a string
    WallValue,       // a number or "insulating"
    ElectrodeVolts,  // a number or "floating"
};

enum class LayoutFileFault {
    Oversized,          // the text is over kLayoutFileLimit bytes
    Syntax,             // not JSON: line, column
    WrongValue,         // place, key, expected
    OutOfRange,         // a number beyond a double: line, column
    MissingKey,         // place, key (for the walls, the wall's name)
    UnknownKey,         // place, key
    UnknownShape,       // place: its shape
    TankSide,           // key ("length" or "height"), value: not a whole number in 1..999
    SizeUnderPixel,     // place, key (the size's name), value
    RingNotHollow,      // place, value (inner), other (outer)
    VoltsBeyondLimit,   // place, key ("volts", or the wall's name), value
    OutsideTank,        // place: no part of the electrode lies in the tank
    TooManyElectrodes,  // count
    UnitName,           // count: the unit's name's characters, none or too many
    UnitPixels,         // value: the unit's pixels, not above 0 or beyond the limit
};

// Each kind's name ("syntax", "electrode", "tankSides"), which the page's words take as
// their keys, from the tables that the English texts are written from.
std::string_view LayoutFaultName(LayoutFileFault fault);
std::string_view LayoutSectionName(LayoutSection section);
std::string_view LayoutValueKindName(LayoutValueKind kind);

// A layout's error, as a kind with its values; LayoutErrorMessage words it.
struct LayoutFileError {
    LayoutFileFault fault = LayoutFileFault::Syntax;
    LayoutPlace place;
    std::string key;
    LayoutValueKind expected = LayoutValueKind::Object;
    double value = 0;
    double other = 0;
    int line = 0;    // from 1
    int column = 0;  // from 1, in characters
    std::size_t count = 0;
};

using LayoutReading = std::variant<ElectrodeLayout, LayoutFileError>;

// Reads a layout from its JSON text; the first error found, in the order of the text's
// checks above (the size, the syntax, then the top level's keys, the tank, the walls,
// the electrodes and the insulators, each element's keys before its values), or the
// layout. Pure: no I/O, no state.
LayoutReading ReadLayout(std::string_view json);

// The layout's JSON text in the schema's key order, one electrode or insulator a line,
// each number in the shortest form that reads back to the same double, so that the text
// read back is the same layout and written again is the same text.
std::string WriteLayout(const ElectrodeLayout& layout);

// "layout.json:3:14: JSON syntax error", "layout.json: electrode 2 (disc): radius 0.5 is
// under 1 px": the error in English, after the file's name.
std::string LayoutErrorMessage(const LayoutFileError& error, std::string_view fileName);
