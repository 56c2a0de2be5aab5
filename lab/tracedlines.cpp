#include "tracedlines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "equipotentials.h"
#include "lineoffset.h"
#include "mathfaults.h"

namespace {

// The measured values and the points that share each, in the table's order.
std::map<double, std::vector<std::size_t>> PointsByValue(const std::vector<ComparedPoint>& points) {
    std::map<double, std::vector<std::size_t>> byValue;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!std::isnan(points[i].row.measuredValue))
            byValue[points[i].row.measuredValue].push_back(i);
    return byValue;
}

// Where along the theory's lines a point lies nearest: the piece and the arc length.
struct PlaceOnLines {
    std::size_t piece = 0;
    double arc = 0;
};

PlaceOnLines NearestPlace(const std::vector<TankLine>& lines, LinePoint point) {
    PlaceOnLines best;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t piece = 0; piece < lines.size(); ++piece) {
        const std::vector<LinePoint>& vertices = lines[piece].points;
        double arc = 0;
        for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
            const LinePoint a = vertices[i], b = vertices[i + 1];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length2 = dx * dx + dy * dy;
            const double t =
                length2 > 0
                    ? std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / length2, 0.0, 1.0)
                    : 0.0;
            const double distance = std::hypot(a.x + t * dx - point.x, a.y + t * dy - point.y);
            const double length = std::sqrt(length2);
            if (distance < nearest) {
                nearest = distance;
                best = {piece, arc + t * length};
            }
            arc += length;
        }
    }
    return best;
}

bool Closed(const std::vector<LinePoint>& vertices) {
    return vertices.size() > 2 && vertices.front().x == vertices.back().x &&
           vertices.front().y == vertices.back().y;
}

}  // namespace

TableKind KindOfTable(const std::vector<ComparedPoint>& points, std::optional<TableKind> asked) {
    if (asked) return *asked;
    std::size_t sharing = 0;
    for (const auto& [value, rows] : PointsByValue(points))
        if (rows.size() >= 3) sharing += rows.size();
    return 2 * sharing > points.size() ? TableKind::Traced : TableKind::Scan;
}

std::vector<TracedLine> TracedLines(const Field& field, const PotentialGrid& grid,
                                    const std::vector<ComparedPoint>& given, long double scale) {
    std::vector<TracedLine> lines;
    std::vector<ComparedPoint> points = given;
    for (const auto& [value, rows] : PointsByValue(points)) {
        if (rows.size() < 3) continue;
        for (const std::size_t row : rows) {
            ComparedPoint& point = points[row];
            if (point.offset ||
                !(point.foot.x == double(point.x) && point.foot.y == double(point.y)))
                continue;
            try {
                const LineOffset offset = OffsetAlongFieldLine(field, point.foot, value);
                if (offset.pixels) point.offset = static_cast<double>(*offset.pixels / scale);
                point.foot = offset.foot;
            } catch (const EMathError&) {
            } catch (const ENoPotential&) {
            }
        }
    }
    for (const auto& [value, rows] : PointsByValue(points)) {
        if (rows.size() < 3) continue;
        TracedLine line;
        line.value = value;
        line.points = rows;
        const std::vector<TankLine> theory = TraceEquipotentials(field, grid, {value});
        if (!theory.empty()) {
            std::vector<PlaceOnLines> places(points.size());
            for (const std::size_t row : rows) places[row] = NearestPlace(theory, points[row].foot);
            std::stable_sort(
                line.points.begin(), line.points.end(), [&](std::size_t a, std::size_t b) {
                    return places[a].piece != places[b].piece ? places[a].piece < places[b].piece
                                                              : places[a].arc < places[b].arc;
                });
            const std::size_t piece = places[rows.front()].piece;
            line.closed = Closed(theory[piece].points) &&
                          std::all_of(rows.begin(), rows.end(),
                                      [&](std::size_t row) { return places[row].piece == piece; });
        }
        for (const std::size_t row : line.points) {
            line.vertices.push_back(
                {static_cast<double>(points[row].x), static_cast<double>(points[row].y)});
            if (!points[row].offset) continue;
            const double size = std::fabs(*points[row].offset);
            ++line.withOffset;
            line.meanOffset += size;
            line.largestOffset = std::max(line.largestOffset, size);
        }
        if (line.withOffset > 0) line.meanOffset /= static_cast<double>(line.withOffset);
        if (line.closed) line.vertices.push_back(line.vertices.front());
        lines.push_back(std::move(line));
    }
    return lines;
}

StudentLines StudentLinesOf(const Field& field, const PotentialGrid& grid,
                            const Comparison& comparison, const std::vector<double>& levels,
                            std::optional<TableKind> asked) {
    StudentLines student;
    student.kind = KindOfTable(comparison.points, asked);
    if (student.kind == TableKind::Traced) {
        student.traced = TracedLines(field, grid, comparison.points, comparison.scale);
        int number = 1;
        for (const TracedLine& line : student.traced)
            student.lines.push_back({LineKind::Equipotential, line.value, number++, line.vertices});
        return student;
    }
    const ScanMap map = TriangulateScan(field, comparison.points);
    student.problem = map.problem;
    student.lines = ScanContours(map, levels);
    return student;
}
