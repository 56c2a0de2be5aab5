#include "layoutgeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <variant>

namespace {

// Discs and rings: the points whose distance from the centre lies in [inner, outer].
struct Annulus {
    double cx, cy, inner, outer;
};

// Bars, rectangles, the tank and its walls: the points A + s u + q n with 0 <= s <= length
// and |q| <= half (u and n unit and perpendicular).
struct Box {
    double ax, ay, ux, uy, nx, ny, length, half;
};

using Shape = std::variant<Annulus, Box>;

Box AxisBox(double left, double top, double right, double bottom) {
    return {left, (top + bottom) / 2, 1, 0, 0, 1, right - left, (bottom - top) / 2};
}

Shape ShapeOf(const Electrode& electrode) {
    if (const auto* bar = std::get_if<BarShape>(&electrode.shape)) {
        const double dx = bar->to.x - bar->from.x, dy = bar->to.y - bar->from.y;
        const double length = PlainLength(dx, dy);
        const double ux = length > 0 ? dx / length : 1, uy = length > 0 ? dy / length : 0;
        return Box{bar->from.x, bar->from.y, ux, uy, -uy, ux, length, bar->width / 2};
    }
    if (const auto* disc = std::get_if<DiscShape>(&electrode.shape))
        return Annulus{disc->centre.x, disc->centre.y, 0, disc->radius};
    const auto& ring = std::get<RingShape>(electrode.shape);
    return Annulus{ring.centre.x, ring.centre.y, ring.inner, ring.outer};
}

Shape ShapeOf(const Insulator& insulator) {
    if (const auto* disc = std::get_if<DiscShape>(&insulator.shape))
        return Annulus{disc->centre.x, disc->centre.y, 0, disc->radius};
    if (const auto* ring = std::get_if<RingShape>(&insulator.shape))
        return Annulus{ring->centre.x, ring->centre.y, ring->inner, ring->outer};
    const auto& rect = std::get<RectangleShape>(insulator.shape);
    return AxisBox(std::min(rect.from.x, rect.to.x), std::min(rect.from.y, rect.to.y),
                   std::max(rect.from.x, rect.to.x), std::max(rect.from.y, rect.to.y));
}

Box TankBox(const ElectrodeLayout& layout) { return AxisBox(0, 0, layout.length, layout.height); }

Box WallBox(const ElectrodeLayout& layout, WallSide wall) {
    const double l = layout.length, h = layout.height;
    switch (wall) {
        case WallSide::Top:
            return {0, 0, 1, 0, 0, 1, l, 0};
        case WallSide::Right:
            return {l, 0, 0, 1, -1, 0, h, 0};
        case WallSide::Bottom:
            return {0, h, 1, 0, 0, 1, l, 0};
        case WallSide::Left:
            break;
    }
    return {0, 0, 0, 1, -1, 0, h, 0};
}

std::array<std::array<double, 2>, 4> Corners(const Box& b) {
    const double ex = b.ux * b.length, ey = b.uy * b.length;
    const double hx = b.nx * b.half, hy = b.ny * b.half;
    return {{{b.ax - hx, b.ay - hy},
             {b.ax + hx, b.ay + hy},
             {b.ax + ex + hx, b.ay + ey + hy},
             {b.ax + ex - hx, b.ay + ey - hy}}};
}

bool Inside(const Shape& shape, double x, double y) {
    if (const auto* a = std::get_if<Annulus>(&shape)) {
        const double dx = x - a->cx, dy = y - a->cy;
        const double r2 = dx * dx + dy * dy;
        return r2 <= a->outer * a->outer && r2 >= a->inner * a->inner;
    }
    const auto& b = std::get<Box>(shape);
    const double px = x - b.ax, py = y - b.ay;
    const double s = px * b.ux + py * b.uy, q = px * b.nx + py * b.ny;
    return s >= 0 && s <= b.length && std::fabs(q) <= b.half;
}

double DistanceToBox(const Box& b, double x, double y) {
    const double px = x - b.ax, py = y - b.ay;
    const double s = px * b.ux + py * b.uy, q = px * b.nx + py * b.ny;
    const double ds = std::max({0.0, -s, s - b.length});
    const double dq = std::max(0.0, std::fabs(q) - b.half);
    return PlainLength(ds, dq);
}

// The distances from (x, y) to the points of a connected shape form one interval.
struct Range {
    double nearest, farthest;
};

Range DistancesFrom(const Shape& shape, double x, double y) {
    if (const auto* a = std::get_if<Annulus>(&shape)) {
        const double d = PlainLength(x - a->cx, y - a->cy);
        return {std::max({0.0, d - a->outer, a->inner - d}), d + a->outer};
    }
    const auto& b = std::get<Box>(shape);
    double farthest = 0;
    for (const auto& c : Corners(b)) farthest = std::max(farthest, PlainLength(c[0] - x, c[1] - y));
    return {DistanceToBox(b, x, y), farthest};
}

// Separating axes: two convex boxes are apart exactly when their projections on one of
// their four edge directions are.
bool BoxesMeet(const Box& a, const Box& b) {
    const auto ca = Corners(a), cb = Corners(b);
    const double axes[4][2] = {{a.ux, a.uy}, {a.nx, a.ny}, {b.ux, b.uy}, {b.nx, b.ny}};
    for (const auto& axis : axes) {
        double loA = std::numeric_limits<double>::infinity(), hiA = -loA, loB = loA, hiB = -loA;
        for (const auto& c : ca) {
            const double p = c[0] * axis[0] + c[1] * axis[1];
            loA = std::min(loA, p);
            hiA = std::max(hiA, p);
        }
        for (const auto& c : cb) {
            const double p = c[0] * axis[0] + c[1] * axis[1];
            loB = std::min(loB, p);
            hiB = std::max(hiB, p);
        }
        if (hiA < loB || hiB < loA) return false;
    }
    return true;
}

bool Meet(const Shape& a, const Shape& b) {
    if (const auto* annulus = std::get_if<Annulus>(&a)) {
        const Range r = DistancesFrom(b, annulus->cx, annulus->cy);
        return r.nearest <= annulus->outer && r.farthest >= annulus->inner;
    }
    if (std::holds_alternative<Annulus>(b)) return Meet(b, a);
    return BoxesMeet(std::get<Box>(a), std::get<Box>(b));
}

struct Interval {
    double from, to;
};

// The parameters t at which (x, y) + t (dx, dy) lies in a convex shape (a disc or a box).
std::optional<Interval> LineInside(const Shape& shape, double x, double y, double dx, double dy) {
    if (const auto* a = std::get_if<Annulus>(&shape)) {
        const double px = x - a->cx, py = y - a->cy;
        const double along = px * dx + py * dy, across = px * dy - py * dx;
        const double room = a->outer * a->outer - across * across;
        if (room < 0) return std::nullopt;
        const double root = std::sqrt(room);
        return Interval{-along - root, -along + root};
    }
    const auto& b = std::get<Box>(shape);
    const double px = x - b.ax, py = y - b.ay;
    const double slabs[2][4] = {{px * b.ux + py * b.uy, dx * b.ux + dy * b.uy, 0, b.length},
                                {px * b.nx + py * b.ny, dx * b.nx + dy * b.ny, -b.half, b.half}};
    double from = -std::numeric_limits<double>::infinity(), to = -from;
    for (const auto& slab : slabs) {
        const double p0 = slab[0], dp = slab[1], lo = slab[2], hi = slab[3];
        if (dp == 0) {
            if (p0 < lo || p0 > hi) return std::nullopt;
            continue;
        }
        double t1 = (lo - p0) / dp, t2 = (hi - p0) / dp;
        if (t1 > t2) std::swap(t1, t2);
        from = std::max(from, t1);
        to = std::min(to, t2);
    }
    if (from > to) return std::nullopt;
    return Interval{from, to};
}

std::optional<double> HitAlong(const Shape& shape, double x, double y, double dx, double dy,
                               double reach) {
    if (Inside(shape, x, y)) return 0.0;
    const auto* a = std::get_if<Annulus>(&shape);
    if (a && a->inner > 0) {
        const double px = x - a->cx, py = y - a->cy;
        if (px * px + py * py < a->inner * a->inner) {
            // From the hole, the ring is met where the line leaves the inner circle.
            const double along = px * dx + py * dy, across = px * dy - py * dx;
            const double t =
                -along + std::sqrt(std::max(0.0, a->inner * a->inner - across * across));
            if (t <= reach) return t;
            return std::nullopt;
        }
    }
    const auto inside = LineInside(shape, x, y, dx, dy);
    if (!inside || inside->from < 0 || inside->from > reach) return std::nullopt;
    return inside->from;
}

// The parameters t at which (x, y) + t (dx, dy) lies in a ring's hole (the open disc
// r < inner), or nothing.
std::optional<Interval> LineInHole(const Shape& shape, double x, double y, double dx, double dy) {
    const auto* a = std::get_if<Annulus>(&shape);
    if (a == nullptr || !(a->inner > 0)) return std::nullopt;
    const double px = x - a->cx, py = y - a->cy;
    const double along = px * dx + py * dy, across = px * dy - py * dx;
    const double room = a->inner * a->inner - across * across;
    if (!(room > 0)) return std::nullopt;
    const double root = std::sqrt(room);
    return Interval{-along - root, -along + root};
}

SegmentParts PartsAlong(const Shape& shape, double x, double y, double dx, double dy,
                        double reach) {
    SegmentParts found;
    const auto inside = LineInside(shape, x, y, dx, dy);
    if (!inside) return found;
    const auto keep = [&](double from, double to) {
        from = std::max(from, 0.0);
        to = std::min(to, reach);
        if (from <= to) found.parts[found.count++] = {from, to};
    };
    if (const auto hole = LineInHole(shape, x, y, dx, dy)) {
        keep(inside->from, hole->from);
        keep(hole->to, inside->to);
    } else {
        keep(inside->from, inside->to);
    }
    return found;
}

ShapeBounds BoundsOf(const Shape& shape) {
    if (const auto* a = std::get_if<Annulus>(&shape))
        return {a->cx - a->outer, a->cy - a->outer, a->cx + a->outer, a->cy + a->outer};
    ShapeBounds bounds{
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const auto& c : Corners(std::get<Box>(shape))) {
        bounds.left = std::min(bounds.left, c[0]);
        bounds.top = std::min(bounds.top, c[1]);
        bounds.right = std::max(bounds.right, c[0]);
        bounds.bottom = std::max(bounds.bottom, c[1]);
    }
    return bounds;
}

}  // namespace

bool InsideElectrode(const Electrode& electrode, double x, double y) {
    return Inside(ShapeOf(electrode), x, y);
}

bool InsideInsulator(const Insulator& insulator, double x, double y) {
    if (const auto* rect = std::get_if<RectangleShape>(&insulator.shape))
        return x >= std::min(rect->from.x, rect->to.x) && x <= std::max(rect->from.x, rect->to.x) &&
               y >= std::min(rect->from.y, rect->to.y) && y <= std::max(rect->from.y, rect->to.y);
    return Inside(ShapeOf(insulator), x, y);
}

bool ElectrodeOutsideTank(const ElectrodeLayout& layout, const Electrode& electrode) {
    return !Meet(ShapeOf(electrode), TankBox(layout));
}

bool ElectrodesTouch(const Electrode& a, const Electrode& b) {
    return Meet(ShapeOf(a), ShapeOf(b));
}

bool ElectrodeTouchesWall(const ElectrodeLayout& layout, const Electrode& electrode,
                          WallSide wall) {
    return Meet(ShapeOf(electrode), WallBox(layout, wall));
}

std::optional<double> ElectrodeHitAlong(const Electrode& electrode, double x, double y, double dx,
                                        double dy, double reach) {
    return HitAlong(ShapeOf(electrode), x, y, dx, dy, reach);
}

std::optional<double> InsulatorHitAlong(const Insulator& insulator, double x, double y, double dx,
                                        double dy, double reach) {
    if (InsideInsulator(insulator, x, y)) return 0.0;
    return HitAlong(ShapeOf(insulator), x, y, dx, dy, reach);
}

SegmentParts InsulatorPartsAlong(const Insulator& insulator, double x, double y, double dx,
                                 double dy, double reach) {
    return PartsAlong(ShapeOf(insulator), x, y, dx, dy, reach);
}

ShapeBounds ElectrodeBounds(const Electrode& electrode) { return BoundsOf(ShapeOf(electrode)); }

ShapeBounds InsulatorBounds(const Insulator& insulator) { return BoundsOf(ShapeOf(insulator)); }
