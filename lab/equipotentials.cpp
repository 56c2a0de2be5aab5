#include "equipotentials.h"

#include <algorithm>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>

#include "bandcolor.h"
#include "inorder.h"
#include "segmentchains.h"

std::vector<double> DefaultLevels(const Field& field, double vmax) {
    const auto [lowest, highest] = field.Voltages();
    const long double N = BandWidth(vmax);
    std::vector<double> levels;
    for (int k = 1; k <= 9; ++k) {
        const double level = static_cast<double>(k * N);
        if (level > lowest && level < highest) levels.push_back(level);
    }
    return levels;
}

namespace {

// A cell edge: the horizontal one from grid point (x, y) to (x + 1, y) or the vertical one
// from (x, y) to (x, y + 1), packed into one number for the maps below.
struct CellEdge {
    std::int32_t x;
    std::int32_t y;
    bool vertical;

    std::int64_t Key() const {
        return ((std::int64_t{x} << 32 | std::uint32_t(y)) << 1) | vertical;
    }
    static CellEdge FromKey(std::int64_t key) {
        return {static_cast<std::int32_t>(key >> 33), static_cast<std::int32_t>(key >> 1),
                (key & 1) != 0};
    }
};

class LevelTracer {
public:
    LevelTracer(const Field& field, const PotentialGrid& grid, double level)
        : field_(field), grid_(grid), level_(level) {}

    std::vector<std::vector<LinePoint>> Trace() {
        for (std::int32_t x = 0; x < grid_.Length(); ++x)
            for (std::int32_t y = 0; y < grid_.Height(); ++y) AddCellSegments(x, y);
        return chains_.Join([this](std::int64_t key) { return Crossing(CellEdge::FromKey(key)); });
    }

private:
    bool Above(std::int32_t x, std::int32_t y) const { return grid_.At(x, y) >= level_; }

    // The cell's corners clockwise on the screen from its top-left one, and the edge from
    // each corner to the next.
    void AddCellSegments(std::int32_t x, std::int32_t y) {
        // A cell with a corner without a potential (NaN: in an insulator or a region nothing
        // fixes) holds no line: the potential on its edges is not all defined.
        if (std::isnan(grid_.At(x, y)) || std::isnan(grid_.At(x + 1, y)) ||
            std::isnan(grid_.At(x + 1, y + 1)) || std::isnan(grid_.At(x, y + 1)))
            return;
        const bool above[4] = {Above(x, y), Above(x + 1, y), Above(x + 1, y + 1), Above(x, y + 1)};
        if (above[0] == above[1] && above[1] == above[2] && above[2] == above[3]) return;
        const CellEdge edges[4] = {
            {x, y, false}, {x + 1, y, true}, {x, y + 1, false}, {x, y, true}};
        const auto entering = [&](int i) { return !above[i] && above[(i + 1) % 4]; };
        const auto crossed = [&](int i) { return above[i] != above[(i + 1) % 4]; };
        const bool saddle = crossed(0) && crossed(1) && crossed(2) && crossed(3);
        // Going round clockwise, a segment runs from an edge where the level is entered to
        // one where it is left, keeping the higher corners on its left. At a saddle the
        // potential at the centre decides which corners the higher region joins.
        const bool centreAbove = saddle && field_.Potential(x + 0.5L, y + 0.5L) >= level_;
        for (int i = 0; i < 4; ++i) {
            if (!entering(i)) continue;
            int leaving = (i + 1) % 4;
            if (centreAbove) {
                leaving = (i + 3) % 4;
            } else {
                while (!crossed(leaving)) leaving = (leaving + 1) % 4;
            }
            chains_.Add(edges[i].Key(), edges[leaving].Key());
        }
    }

    // The values less the level along an edge's line as the polynomial through the grid
    // points around the edge interpolates them, t = 0 and t = 1 being the edge's ends: the
    // quintic through three points on either side where the tank has them, else the cubic
    // through two, else the straight line through the edge's ends.
    class EdgeInterpolant {
    public:
        EdgeInterpolant(const LevelTracer& tracer, CellEdge edge) {
            const std::int32_t at = edge.vertical ? edge.y : edge.x;
            const std::int32_t last = edge.vertical ? tracer.grid_.Height() : tracer.grid_.Length();
            int side = 3;
            while (side > 1 && (at - (side - 1) < 0 || at + side > last)) --side;
            for (int step = 1 - side; step <= side; ++step) {
                nodes_.push_back(step);
                values_.push_back((edge.vertical ? tracer.grid_.At(edge.x, edge.y + step)
                                                 : tracer.grid_.At(edge.x + step, edge.y)) -
                                  tracer.level_);
            }
        }

        double At(double t) const {
            double sum = 0;
            for (std::size_t i = 0; i < nodes_.size(); ++i) {
                double basis = values_[i];
                for (std::size_t j = 0; j < nodes_.size(); ++j)
                    if (j != i) basis *= (t - nodes_[j]) / (nodes_[i] - nodes_[j]);
                sum += basis;
            }
            return sum;
        }

        double Slope(double t) const {
            constexpr double h = 1e-4;
            return (At(t + h) - At(t - h)) / (2 * h);
        }

        // From the secant's root, a few Newton steps, kept on the edge.
        double Root() const {
            const std::size_t start = nodes_.size() / 2 - 1;
            const double atStart = values_[start], atEnd = values_[start + 1];
            double t = atStart / (atStart - atEnd);
            for (int step = 0; nodes_.size() > 2 && step < 4; ++step) {
                const double slope = Slope(t);
                if (slope == 0) break;
                t = std::clamp(t - At(t) / slope, 0.0, 1.0);
            }
            return t;
        }

    private:
        std::vector<double> nodes_, values_;
    };

    // The root of the potential on the edge, between its two grid points. A grid point exactly
    // on the level is its own root.
    LinePoint Crossing(CellEdge edge) const {
        // Done once a point lies within 1e-8 V of the level, well under the 1e-6 V that a
        // vertex must keep. A grid point that close (its value is the series' own, rounded
        // to double) is its own root.
        constexpr double kClose = 1e-8;
        const std::int32_t endX = edge.vertical ? edge.x : edge.x + 1;
        const std::int32_t endY = edge.vertical ? edge.y + 1 : edge.y;
        const double startValue = grid_.At(edge.x, edge.y) - level_;
        const double endValue = grid_.At(endX, endY) - level_;
        if (std::fabs(startValue) <= kClose) return {double(edge.x), double(edge.y)};
        if (std::fabs(endValue) <= kClose) return {double(endX), double(endY)};

        const double fixed = edge.vertical ? edge.x : edge.y;
        const double from = edge.vertical ? edge.y : edge.x;
        LinePoint best{};
        double bestOffset = INFINITY;
        const auto offset = [&](double along) {
            const LinePoint point =
                edge.vertical ? LinePoint{fixed, along} : LinePoint{along, fixed};
            const double value = ToDouble(field_.Potential(point.x, point.y) - level_);
            if (std::fabs(value) < bestOffset) {
                bestOffset = std::fabs(value);
                best = point;
            }
            return value;
        };
        // A bracket of 1e-12 px is as far as doubles along the edge resolve it.
        const auto narrowEnough = [&bestOffset](double a, double b) {
            return bestOffset <= kClose || b - a <= 1e-12;
        };

        // Away from the plates the quintic through the grid's values puts the root within
        // about 1e-10 V, so that one evaluation of the series there mostly does; else one
        // Newton step with the quintic's slope from the series' value there mostly lands
        // within kClose. Whatever those leave undone, TOMS 748 finishes in the bracket they
        // narrowed.
        const EdgeInterpolant guide(*this, edge);
        double low = from, high = from + 1, lowValue = startValue, highValue = endValue;
        const auto narrow = [&](double along, double value) {
            if ((value > 0) == (lowValue > 0)) {
                low = along;
                lowValue = value;
            } else {
                high = along;
                highValue = value;
            }
        };
        // Beside a point without a potential the quintic has no value: the bracket's middle.
        const double root = guide.Root();
        double along = from + (std::isnan(root) ? 0.5 : root);
        double value = offset(along);
        if (bestOffset <= kClose) {
            return best;
        }
        narrow(along, value);
        const double newton = along - value / guide.Slope(along - from);
        if (newton > low && newton < high) {
            value = offset(newton);
            if (bestOffset <= kClose) {
                return best;
            }
            narrow(newton, value);
        }
        boost::uintmax_t iterations = 100;
        boost::math::tools::toms748_solve(offset, low, high, lowValue, highValue, narrowEnough,
                                          iterations);
        return best;
    }

    const Field& field_;
    const PotentialGrid& grid_;
    double level_;
    SegmentChains<std::int64_t> chains_;
};

}  // namespace

std::vector<TankLine> TraceEquipotentials(const Field& field, const PotentialGrid& grid,
                                          const std::vector<double>& levels, int firstNumber,
                                          const SweepThreads& threads) {
    // The levels are independent: traced side by side, numbered in order afterwards.
    const std::vector<std::vector<std::vector<LinePoint>>> pieces =
        InOrder<std::vector<std::vector<LinePoint>>>(levels.size(), threads, [&](std::size_t i) {
            if (!std::isfinite(levels[i])) return std::vector<std::vector<LinePoint>>{};
            return field.RealPieces(levels[i], LevelTracer(field, grid, levels[i]).Trace());
        });
    std::vector<TankLine> lines;
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (const std::vector<LinePoint>& points : pieces[i])
            lines.push_back({LineKind::Equipotential, levels[i], firstNumber++, points});
    return lines;
}
