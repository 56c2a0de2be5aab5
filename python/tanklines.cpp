#include "tanklines.h"

#include <pybind11/numpy.h>

#include "equipotentials.h"
#include "figurelines.h"
#include "floatfaults.h"
#include "floatingpointscope.h"
#include "gilfreesweep.h"
#include "pointfault.h"
#include "tankarguments.h"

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

std::vector<TankLine> TraceLinesWithoutGil(const Field& field, PotentialGrid& grid,
                                           const std::optional<std::vector<double>>& levels,
                                           double vmax, int fieldLines, int threads) {
    SweepWithoutGil(field, grid, threads);
    try {
        py::gil_scoped_release released;
        ProgramFloatingPoint state;
        return TraceFigureLines(field, grid, levels ? *levels : DefaultLevels(field, vmax),
                                fieldLines, SweepThreads{threads, InitFloatingPointUnit});
    } catch (const EMathError& fault) {
        RaiseFault(fault);
    }
}

py::list FieldLines(const Field& field, const std::optional<std::vector<double>>& levels,
                    double vmax, int fieldLines, int threads, const py::object& lineType) {
    py::list result;
    if (field.PointGrid().Empty()) return result;  // no tank, no line
    PotentialGrid grid(field);
    for (const TankLine& line :
         TraceLinesWithoutGil(field, grid, levels, vmax, fieldLines, threads)) {
        result.append(
            lineType(LineKindName(line.kind), line.value, line.number, PointsArray(line.points)));
    }
    return result;
}

py::list TankLines(const TTankInput& input, const std::optional<std::vector<double>>& levels,
                   int fieldLines, SweepEngine engine, int terms, int threads,
                   const py::object& lineType) {
    return FieldLines(SeriesFieldOf(input, terms, engine), levels, input.VMax, fieldLines, threads,
                      lineType);
}
