#include "potentialmap.h"

#include <cstdint>

#include "gilfreesweep.h"
#include "tankarguments.h"

namespace py = pybind11;

namespace {

// Writes each potential at [y, x] of a C-ordered array.
class ArrayWriter : public PotentialSink {
public:
    ArrayWriter(double* values, std::int64_t columns) : values_(values), columns_(columns) {}

    void Visit(std::int32_t x, std::int32_t y, double potential) override {
        values_[std::int64_t{y} * columns_ + x] = potential;
    }

private:
    double* values_;
    std::int64_t columns_;
};

}  // namespace

py::array_t<double> PotentialMap(const Field& field, int threads) {
    const Grid grid = field.PointGrid();
    py::array_t<double> potentials({grid.rows, grid.columns});
    ArrayWriter writer(potentials.mutable_data(), grid.columns);
    SweepWithoutGil(field, writer, threads);
    return potentials;
}

py::array_t<double> PotentialMap(const TTankInput& input, SweepEngine engine, int terms,
                                 int threads) {
    return PotentialMap(SeriesFieldOf(input, terms, engine), threads);
}
