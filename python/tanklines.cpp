#include "tanklines.h"

#include <pybind11/numpy.h>

#include "equipotentials.h"
#include "figurelines.h"
#include "floatingpointscope.h"
#include "gilfreesweep.h"
#include "pointfault.h"
#include "potentialgrid.h"
#include "tankseries.h"

namespace py = pybind11;

namespace {

py::array_t<double> PointsArray(const std::vector<LinePoint>& points) {
    py::array_t<double> array({static_cast<py::ssize_t>(points.size()), py::ssize_t{2}});
    double* at = array.mutable_data();
    for (const LinePoint& point : points) {
        *at++ = point.x;
        *at++ = point.y;
    }
    return array;
}

}  // namespace

py::list TankLines(const TTankInput& input, const std::optional<std::vector<double>>& levels,
                   int fieldLines, SweepEngine engine, int terms, const py::object& lineType) {
    py::list result;
    if (GridOf(input).Empty()) return result;  // no tank, no line
    PotentialGrid grid(input);
    SweepWithoutGil(input, grid, engine, terms);
    std::vector<TankLine> lines;
    try {
        py::gil_scoped_release released;
        ProgramFloatingPoint state;
        const TankSeries series(input, terms);
        lines = TraceFigureLines(series, grid, levels ? *levels : DefaultLevels(input), fieldLines);
    } catch (const EMathError& fault) {
        RaiseFault(fault);
    }
    for (const TankLine& line : lines) {
        result.append(
            lineType(LineKindName(line.kind), line.value, line.number, PointsArray(line.points)));
    }
    return result;
}
