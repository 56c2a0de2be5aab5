/*
 * Makes sets of readings with known potentials, triangulates them and checks the mesh, its
 * contours and the field taken from it. The data run from points through Readings into
 * TriangulateScan, whose map then goes to ScanContours or CompareScanField. The fields come from
 * the shared fixtures or a series, so the expected values follow from a formula. Point sets are
 * seeded, which keeps the measured tolerances repeatable.
 */
#include "scanmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "measuredfixtures.h"
#include "seriesfield.h"

namespace {

// Compared points at `at` (tank pixels), each read as `value` gives there.
template <typename Value>
std::vector<ComparedPoint> Readings(const std::vector<LinePoint>& at, Value value) {
    // Sets just the position and the measured value, the inputs these tests vary; the rest of each
    // point keeps its defaults.
    std::vector<ComparedPoint> points;
    for (const LinePoint p : at) {
        ComparedPoint point;
        point.x = p.x;
        point.y = p.y;
        point.row.measuredValue = value(p);
        points.push_back(point);
    }
    return points;
}

// Uniformly spread points in a rectangle. The braces fix the order of the two draws, x before y;
// as plain function arguments they could be drawn in either order and give other points.
std::vector<LinePoint> Scattered(int count, double left, double top, double right, double bottom,
                                 unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(left, right), y(top, bottom);
    std::vector<LinePoint> points;
    for (int k = 0; k < count; ++k) points.push_back({x(random), y(random)});
    return points;
}

// A square grid, each point moved by up to jitter in x and y. It runs down one column after
// another, an order that the 3 x 3 test relies on to find its centre at index 4.
std::vector<LinePoint> Lattice(double from, double to, double step, double jitter, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> shake(-jitter, jitter);
    std::vector<LinePoint> points;
    // The slack keeps the last column and row when the repeated additions end a hair above the
    // limit.
    for (double x = from; x <= to + 1e-9; x += step)
        for (double y = from; y <= to + 1e-9; y += step)
            points.push_back({x + shake(random), y + shake(random)});
    return points;
}

// The coax's exact potential, measured from its off-grid centre. It is the formula and not the
// solved field, so the readings carry no error of the solver.
double CoaxAt(LinePoint p) { return CoaxPotential(std::hypot(p.x - kCoaxX, p.y - kCoaxY)); }

TEST(TriangulateScan, TooFewCollinearAndDuplicatedPoints) {
    const Field& field = UniformField();
    // The uniform field's own potential, 10 V at x = 0 falling to 0 V at x = 100.
    const auto flat = [](LinePoint p) { return 10 - p.x / 10; };
    EXPECT_EQ(TriangulateScan(field, Readings({{1, 1}, {5, 5}}, flat)).problem,
              ScanProblem::TooFewPoints);
    // Three readings at one point are one point.
    EXPECT_EQ(TriangulateScan(field, Readings({{1, 1}, {1, 1}, {2, 2}, {1, 1}}, flat)).problem,
              ScanProblem::TooFewPoints);
    // Enough distinct points, but all on y = x, so there is no triangle to make and the problem
    // differs from having too few.
    const ScanMap line = TriangulateScan(field, Readings({{1, 1}, {2, 2}, {4, 4}, {9, 9}}, flat));
    EXPECT_EQ(line.problem, ScanProblem::Collinear);
    EXPECT_TRUE(line.triangles.empty());

    // A 3 x 3 grid read twice at its centre, 4.8 V and 5 V: one point at 4.9 V, eight
    // triangles, though its squares' corners share circles.
    std::vector<ComparedPoint> grid =
        Readings(Lattice(10, 30, 10, 0, 1), [&](LinePoint p) { return flat(p); });
    // Set before the copy is appended, so the two readings at (20, 20) differ in value alone: 4.8
    // and 5, with a mean of 4.9.
    grid[4].row.measuredValue = 4.8;
    grid.push_back(grid[4]);
    grid.back().row.measuredValue = 5;
    const ScanMap map = TriangulateScan(field, grid);
    EXPECT_FALSE(map.problem);
    ASSERT_EQ(map.points.size(), 9u);
    EXPECT_DOUBLE_EQ(map.values[4], 4.9);  // the lattice column by column: (20, 20)
    // Four squares of two triangles each. Four corners on one circle allow either diagonal, so the
    // count is checked and not which diagonal was taken.
    EXPECT_EQ(map.triangles.size(), 8u);
    EXPECT_EQ(map.quantum, 1e-6);
}

TEST(TriangulateScan, IsDelaunayAndCoversTheHullOnRandomPoints) {
    const Field& field = UniformField();
    for (const unsigned seed : {1u, 2u, 3u}) {
        // The values do not matter to the shape of the mesh, so they are all 1. The uniform tank
        // has no matter inside, so no triangle is left out and the count below can be exact.
        const std::vector<ComparedPoint> points =
            Readings(Scattered(150, 0, 0, 100, 40, seed), [](LinePoint) { return 1.0; });
        const ScanMap map = TriangulateScan(field, points);
        ASSERT_FALSE(map.problem);
        // Euler: 2n - 2 - h triangles for n points, h of them on the hull.
        std::vector<LinePoint> hull;
        {
            // Works from the map's points and not from the input, because readings at one place
            // are merged there.
            std::vector<LinePoint> sorted = map.points;
            std::sort(sorted.begin(), sorted.end(), [](LinePoint a, LinePoint b) {
                return a.x < b.x || (a.x == b.x && a.y < b.y);
            });
            // Twice the signed area of the triangle o, a, b: positive for a turn one way, negative
            // for the other, zero on a straight line.
            const auto cross = [](LinePoint o, LinePoint a, LinePoint b) {
                return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
            };
            // Builds the hull as two chains, one over the points sorted forwards and one
            // backwards. base marks where the second chain starts, so that its popping cannot eat
            // into the first.
            for (int pass = 0; pass < 2; ++pass) {
                const std::size_t base = hull.size();
                for (const LinePoint p : sorted) {
                    while (hull.size() >= base + 2 &&
                           cross(hull[hull.size() - 2], hull.back(), p) <= 0)
                        hull.pop_back();
                    hull.push_back(p);
                }
                // The chain's last point is the first of the next one, so it is dropped here to be
                // counted once.
                hull.pop_back();
                std::reverse(sorted.begin(), sorted.end());
            }
        }
        // With 150 points and 10 on the hull this asks for 300 - 2 - 10 = 288 triangles. A gap or
        // an overlap in the mesh would change the count.
        EXPECT_EQ(map.triangles.size(), 2 * map.points.size() - 2 - hull.size());
        for (const auto& t : map.triangles) {
            const LinePoint a = map.points[t[0]], b = map.points[t[1]], c = map.points[t[2]];
            // One winding for all triangles, and none without area. The sign of the circle test
            // below depends on it.
            EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0);
            // No point strictly inside the circumcircle.
            for (std::size_t i = 0; i < map.points.size(); ++i) {
                if (i == t[0] || i == t[1] || i == t[2]) continue;
                const LinePoint d = map.points[i];
                const double ax = a.x - d.x, ay = a.y - d.y, bx = b.x - d.x, by = b.y - d.y,
                             cx = c.x - d.x, cy = c.y - d.y;
                // The in-circle determinant with d moved to the origin: positive if d is inside
                // the circle through a, b and c, zero on it. The small allowance below is for
                // rounding when d lies almost on the circle.
                const double inCircle = (ax * ax + ay * ay) * (bx * cy - cx * by) -
                                        (bx * bx + by * by) * (ax * cy - cx * ay) +
                                        (cx * cx + cy * cy) * (ax * by - bx * ay);
                EXPECT_LE(inCircle, 1e-6) << seed << " " << i;
            }
        }
    }
}

TEST(TriangulateScan, LeavesOutTrianglesOverMatter) {
    const ElectrodeField& field = CoaxField();
    const ScanMap map = TriangulateScan(field, Readings(Lattice(30, 120, 6, 0.5, 4), CoaxAt));
    ASSERT_FALSE(map.problem);
    // The lattice has 16 x 16 = 256 points. This lower bound keeps the check below from passing on
    // a map that left out nearly everything.
    EXPECT_GT(map.triangles.size(), 300u);
    for (const auto& t : map.triangles) {
        const double x = (map.points[t[0]].x + map.points[t[1]].x + map.points[t[2]].x) / 3;
        const double y = (map.points[t[0]].y + map.points[t[1]].y + map.points[t[2]].y) / 3;
        // A triangle counts as over the disc by its centre, which has to lie beyond the disc's
        // radius of 10.
        EXPECT_GT(std::hypot(x - kCoaxX, y - kCoaxY), 10);
    }
}

TEST(ScanContours, VerticesLieOnTriangleEdgesAtTheirLevel) {
    const ElectrodeField& field = CoaxField();
    const ScanMap map =
        TriangulateScan(field, Readings(Scattered(400, 20, 20, 130, 130, 7), CoaxAt));
    // By the coax's formula the 10 V circle has a radius of about 50 px and the 70 V one about 17
    // px, so each of the four fits between the disc and the edge of the scattered points.
    const std::vector<double> levels{10, 25, 40, 70};
    const std::vector<TankLine> lines = ScanContours(map, levels);
    ASSERT_GE(lines.size(), 4u);
    std::size_t closed = 0;
    for (const TankLine& line : lines) {
        // A closed line repeats its first point exactly, so plain equality tells; the comparison
        // adds 1 or 0.
        closed += line.points.front().x == line.points.back().x &&
                  line.points.front().y == line.points.back().y;
        for (const LinePoint p : line.points) {
            bool onEdge = false;
            for (const auto& t : map.triangles)
                for (int i = 0; i < 3 && !onEdge; ++i) {
                    const std::size_t a = t[i], b = t[(i + 1) % 3];
                    const LinePoint pa = map.points[a], pb = map.points[b];
                    const double length = std::hypot(pb.x - pa.x, pb.y - pa.y);
                    // The point's place along the edge as a fraction, 0 at a and 1 at b. across is
                    // its distance from the edge's line in pixels.
                    const double along =
                        ((p.x - pa.x) * (pb.x - pa.x) + (p.y - pa.y) * (pb.y - pa.y)) /
                        (length * length);
                    const double across =
                        std::fabs((p.x - pa.x) * (pb.y - pa.y) - (p.y - pa.y) * (pb.x - pa.x)) /
                        length;
                    if (across > 1e-9 || along < -1e-12 || along > 1 + 1e-12) continue;
                    // The value interpolated along the edge. Between corners at 30 V and 50 V the
                    // 40 V line has to cross at a fraction of 0.5.
                    const double value = map.values[a] + along * (map.values[b] - map.values[a]);
                    onEdge = std::fabs(value - line.value) <= 1e-9;
                }
            EXPECT_TRUE(onEdge) << line.value << ": " << p.x << ", " << p.y;
        }
    }
    // The coax's equipotentials are circles, closed round the disc.
    EXPECT_GE(closed, 3u);
}

TEST(CompareScanField, LinearDataGiveTheUniformField) {
    const ElectrodeField& field = UniformField();
    const ScanMap map = TriangulateScan(
        field, Readings(Scattered(60, 5, 5, 95, 35, 9), [](LinePoint p) { return 10 - p.x / 10; }));
    const ScanFieldComparison compared = CompareScanField(field, map, 10);
    ASSERT_EQ(compared.triangles.size(), map.triangles.size());
    // A linear potential has the same gradient in each triangle whatever its shape, so the
    // measured field is held to 1e-9. The theory comes from the solved grid and gets a wider
    // allowance.
    for (const TriangleField& t : compared.triangles) {
        EXPECT_NEAR(t.measuredE, 1, 1e-9);  // 0.1 V/px at 10 px to the unit
        EXPECT_NEAR(t.theoryE, 1, 1e-3);
        // An angle just under 360 is as good as one just over 0; remainder folds both to near 0.
        EXPECT_NEAR(std::remainder(t.measuredAngle, 360), 0, 1e-6);
    }
    EXPECT_LT(*compared.medianRelativeDifference, 1e-3);
    EXPECT_LT(*compared.medianAngle, 0.05);
    // Angles on the page: a field towards the top wall points up, 90 degrees.
    const ScanMap upwards = TriangulateScan(
        field, Readings(Scattered(20, 5, 5, 95, 35, 9), [](LinePoint p) { return p.y / 10; }));
    // The potential grows with y, which runs down the page, and the field points to lower
    // potential, so it points up.
    for (const TriangleField& t : CompareScanField(field, upwards, 1).triangles)
        EXPECT_NEAR(t.measuredAngle, 90, 1e-6);
    // An empty scan has no triangles to take a median of, so the optional stays empty.
    EXPECT_FALSE(CompareScanField(field, TriangulateScan(field, {}), 1).medianAngle);
}

TEST(CompareScanField, ExactDataConvergeToTheTheorysField) {
    // The series' own values on jittered lattices of 8, 4 and 2 px.
    const SeriesField field({150, 150, 100, 0, 0, 100, 100});
    const auto series = [&](LinePoint p) { return ToDouble(field.Potential(p.x, p.y)); };
    std::vector<double> medians, angles;
    // The jitter is a quarter of the step, so the three lattices are equally irregular and differ
    // only in scale.
    for (const double step : {8.0, 4.0, 2.0}) {
        const ScanMap map =
            TriangulateScan(field, Readings(Lattice(30, 120, step, step / 4, 5), series));
        const ScanFieldComparison compared = CompareScanField(field, map, 1);
        medians.push_back(*compared.medianRelativeDifference);
        angles.push_back(*compared.medianAngle);
    }
    std::printf(
        "scan's field against the series at 8, 4, 2 px: |E| %.3g %.3g %.3g, angle %.3g "
        "%.3g %.3g degrees\n",
        medians[0], medians[1], medians[2], angles[0], angles[1], angles[2]);
    // First order in the spacing, as a linear interpolation's gradient on a lattice that is
    // not regular: measured 0.0169, 0.0081, 0.0040 for |E| and 1.1, 0.50, 0.23 degrees.
    for (std::size_t i = 0; i + 1 < medians.size(); ++i) {
        // Halving the step should about halve the error. A factor of 1.8 leaves room for chance:
        // 0.0169 / 0.0081 is about 2.1 and 0.0081 / 0.0040 about 2.0.
        EXPECT_LT(medians[i + 1], medians[i] / 1.8);
        EXPECT_LT(angles[i + 1], angles[i] / 1.8);
    }
}

}  // namespace
