#include "scanmap.h"

#include <algorithm>
#include <boost/polygon/voronoi.hpp>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

#include "segmentchains.h"

namespace bp = boost::polygon;

namespace {

struct Site {
    std::int32_t x, y;
};

}  // namespace

template <>
struct boost::polygon::geometry_concept<Site> {
    typedef point_concept type;
};

template <>
struct boost::polygon::point_traits<Site> {
    typedef std::int32_t coordinate_type;
    static coordinate_type get(const Site& site, orientation_2d orientation) {
        return orientation == HORIZONTAL ? site.x : site.y;
    }
};

namespace {

// Twice the signed area of the triangle, positive counter-clockwise on the probe's axes.
double DoubleArea(LinePoint a, LinePoint b, LinePoint c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool InMedium(const Field& field, LinePoint point) {
    return field.MatterAt(point.x, point.y).matter == Matter::Medium;
}

// Whether the interpolation over the triangle would bridge matter other than the medium.
bool BridgesMatter(const Field& field, const std::array<LinePoint, 3>& corners) {
    const auto middle = [](LinePoint a, LinePoint b) {
        return LinePoint{(a.x + b.x) / 2, (a.y + b.y) / 2};
    };
    const LinePoint centroid{(corners[0].x + corners[1].x + corners[2].x) / 3,
                             (corners[0].y + corners[1].y + corners[2].y) / 3};
    return !InMedium(field, centroid) || !InMedium(field, middle(corners[0], corners[1])) ||
           !InMedium(field, middle(corners[1], corners[2])) ||
           !InMedium(field, middle(corners[2], corners[0]));
}

// The interpolation's gradient over a triangle, in volts per pixel.
LinePoint GradientOn(const ScanMap& map, const std::array<std::size_t, 3>& triangle) {
    const LinePoint a = map.points[triangle[0]], b = map.points[triangle[1]],
                    c = map.points[triangle[2]];
    const double va = map.values[triangle[0]], vb = map.values[triangle[1]],
                 vc = map.values[triangle[2]];
    const double area2 = DoubleArea(a, b, c);
    return {((vb - va) * (c.y - a.y) - (vc - va) * (b.y - a.y)) / area2,
            ((vc - va) * (b.x - a.x) - (vb - va) * (c.x - a.x)) / area2};
}

// Degrees in [0, 360) counter-clockwise on the page from +x, of a vector on the probe's axes.
double PageAngle(double x, double y) {
    double degrees = std::atan2(-y, x) * 180 / std::numbers::pi;
    if (degrees < 0) degrees += 360;
    return degrees >= 360 ? 0 : degrees;
}

std::optional<double> Median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + half, values.end());
    if (values.size() % 2 == 1) return values[half];
    const double upper = values[half];
    const double lower = *std::max_element(values.begin(), values.begin() + half);
    return lower + (upper - lower) / 2;
}

}  // namespace

ScanMap TriangulateScan(const Field& field, const std::vector<ComparedPoint>& points) {
    ScanMap map;
    const double extent = std::max({1.0, double(field.Length()), double(field.Height())});
    map.quantum = std::max(1e-6, extent / 2e9);

    // The distinct lattice points, each with the readings that fall on it.
    std::vector<Site> sites;
    std::vector<std::size_t> readings;
    std::unordered_map<std::uint64_t, std::size_t> siteAt;
    for (const ComparedPoint& point : points) {
        const Site site{static_cast<std::int32_t>(std::llround(double(point.x) / map.quantum)),
                        static_cast<std::int32_t>(std::llround(double(point.y) / map.quantum))};
        const std::uint64_t key =
            std::uint64_t(std::uint32_t(site.x)) << 32 | std::uint32_t(site.y);
        const auto [at, added] = siteAt.emplace(key, sites.size());
        if (added) {
            sites.push_back(site);
            map.points.push_back({double(point.x), double(point.y)});
            map.values.push_back(0);
            readings.push_back(0);
        }
        map.values[at->second] += point.row.measuredValue;
        ++readings[at->second];
    }
    for (std::size_t i = 0; i < sites.size(); ++i) map.values[i] /= double(readings[i]);
    if (sites.size() < 3) {
        map.problem = ScanProblem::TooFewPoints;
        return map;
    }

    bp::voronoi_diagram<double> diagram;
    bp::construct_voronoi(sites.begin(), sites.end(), &diagram);
    std::vector<std::size_t> around;
    for (const auto& vertex : diagram.vertices()) {
        around.clear();
        const auto* edge = vertex.incident_edge();
        do {
            around.push_back(edge->cell()->source_index());
            edge = edge->rot_next();
        } while (edge != vertex.incident_edge());
        for (std::size_t k = 1; k + 1 < around.size(); ++k) {
            std::array<std::size_t, 3> triangle{around[0], around[k], around[k + 1]};
            const double area2 = DoubleArea(map.points[triangle[0]], map.points[triangle[1]],
                                            map.points[triangle[2]]);
            if (area2 == 0) continue;
            if (area2 < 0) std::swap(triangle[1], triangle[2]);
            if (BridgesMatter(field, {map.points[triangle[0]], map.points[triangle[1]],
                                      map.points[triangle[2]]}))
                continue;
            map.triangles.push_back(triangle);
        }
    }
    if (diagram.vertices().empty()) map.problem = ScanProblem::Collinear;
    return map;
}

namespace {

// An edge of the triangulation, by its two points, in either direction.
std::uint64_t EdgeKey(std::size_t a, std::size_t b) {
    if (a > b) std::swap(a, b);
    return std::uint64_t(a) << 32 | std::uint64_t(b);
}

class ContourTracer {
public:
    ContourTracer(const ScanMap& map, double level) : map_(map), level_(level) {}

    std::vector<std::vector<LinePoint>> Trace() {
        for (const auto& triangle : map_.triangles) AddSegment(triangle);
        return chains_.Join([this](std::uint64_t key) { return Crossing(key); });
    }

private:
    bool Above(std::size_t point) const { return map_.values[point] >= level_; }

    // Going round the corners counter-clockwise on the probe's axes, which is clockwise on
    // the screen, the segment runs from the edge where the level is entered to the one where
    // it is left, keeping the higher corners on its left.
    void AddSegment(const std::array<std::size_t, 3>& corners) {
        int entering = -1, leaving = -1;
        for (int i = 0; i < 3; ++i) {
            const bool from = Above(corners[i]), to = Above(corners[(i + 1) % 3]);
            if (!from && to) entering = i;
            if (from && !to) leaving = i;
        }
        if (entering < 0) return;
        const auto key = [&](int i) { return EdgeKey(corners[i], corners[(i + 1) % 3]); };
        chains_.Add(key(entering), key(leaving));
    }

    LinePoint Crossing(std::uint64_t key) const {
        const std::size_t a = key >> 32, b = key & 0xffffffffu;
        const double va = map_.values[a], vb = map_.values[b];
        const double t = (level_ - va) / (vb - va);
        const LinePoint pa = map_.points[a], pb = map_.points[b];
        return {pa.x + t * (pb.x - pa.x), pa.y + t * (pb.y - pa.y)};
    }

    const ScanMap& map_;
    double level_;
    SegmentChains<std::uint64_t> chains_;
};

}  // namespace

std::vector<TankLine> ScanContours(const ScanMap& map, const std::vector<double>& levels,
                                   int firstNumber) {
    std::vector<TankLine> lines;
    for (const double level : levels) {
        if (!std::isfinite(level)) continue;
        for (std::vector<LinePoint>& points : ContourTracer(map, level).Trace())
            if (points.size() >= 2)
                lines.push_back({LineKind::Equipotential, level, firstNumber++, std::move(points)});
    }
    return lines;
}

ScanFieldComparison CompareScanField(const Field& field, const ScanMap& map, long double scale) {
    ScanFieldComparison comparison;
    std::vector<double> relative, angles;
    const double perUnit = static_cast<double>(scale);
    for (const auto& triangle : map.triangles) {
        const LinePoint a = map.points[triangle[0]], b = map.points[triangle[1]],
                        c = map.points[triangle[2]];
        const LinePoint centroid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
        FieldGradient theory;
        try {
            theory = field.Gradient(centroid.x, centroid.y);
        } catch (const EMathError&) {
            continue;
        } catch (const ENoPotential&) {
            continue;
        }
        const LinePoint measured = GradientOn(map, triangle);
        const double theoryX = -ToDouble(theory.dVdx), theoryY = -ToDouble(theory.dVdy);
        const double measuredX = -measured.x, measuredY = -measured.y;
        TriangleField row{{centroid.x / perUnit, centroid.y / perUnit},
                          std::hypot(measuredX, measuredY) * perUnit,
                          std::hypot(theoryX, theoryY) * perUnit,
                          PageAngle(measuredX, measuredY),
                          PageAngle(theoryX, theoryY)};
        if (!std::isfinite(row.theoryE) || !std::isfinite(row.measuredE)) continue;
        if (row.theoryE > 0)
            relative.push_back(std::fabs(row.measuredE - row.theoryE) / row.theoryE);
        if (row.theoryE > 0 && row.measuredE > 0)
            angles.push_back(std::fabs(std::atan2(measuredX * theoryY - measuredY * theoryX,
                                                  measuredX * theoryX + measuredY * theoryY)) *
                             180 / std::numbers::pi);
        comparison.triangles.push_back(row);
    }
    comparison.medianRelativeDifference = Median(std::move(relative));
    comparison.medianAngle = Median(std::move(angles));
    return comparison;
}
