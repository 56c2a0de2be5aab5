#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

// A lab tray: a tank of Length x Height grid pixels whose walls are plates or insulating,
// with electrodes and insulators inside. Coordinates are in tank pixels on the probe's
// axes (x to the right, y down from the top wall) and may be fractional.

struct LayoutPoint {
    double x = 0;
    double y = 0;
};

// The rectangle of full `width` around the segment from `from` to `to`, flat at its ends.
struct BarShape {
    LayoutPoint from, to;
    double width = 0;
};

struct DiscShape {
    LayoutPoint centre;
    double radius = 0;
};

// The annulus inner <= r <= outer.
struct RingShape {
    LayoutPoint centre;
    double inner = 0;
    double outer = 0;
};

// The axis-aligned rectangle with opposite corners `from` and `to`.
struct RectangleShape {
    LayoutPoint from, to;
};

// A point electrode is a disc, thin as the rods that real ones are.
enum class ElectrodeKind { Bar, Disc, Ring, Point };
inline constexpr double kPointElectrodeRadius = 1;

struct Electrode {
    ElectrodeKind kind = ElectrodeKind::Disc;
    std::variant<BarShape, DiscShape, RingShape> shape;
    std::optional<double> volts;  // none: floating, its voltage set by no net current into it
};

struct Insulator {
    std::variant<DiscShape, RingShape, RectangleShape> shape;
};

// The unit a tray is measured in, for its measurements and its axes: `pixels` tank pixels
// to one `name` ("cm", 10).
struct TrayUnit {
    std::string name;
    double pixels = 1;
};

// A wall is a plate at its voltage, or insulating when it holds none.
using Wall = std::optional<double>;

struct ElectrodeLayout {
    int length = 0;
    int height = 0;
    Wall top, right, bottom, left;  // the four-plate tank's V1, V2, V3 and V4
    std::vector<Electrode> electrodes;
    std::vector<Insulator> insulators;
    std::optional<TrayUnit> unit;  // none: the tank's own pixels
};
