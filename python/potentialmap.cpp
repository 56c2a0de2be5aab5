#include "potentialmap.h"

#include <cstdint>

#include "gilfreesweep.h"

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

py::array_t<double> PotentialMap(const TTankInput& input, SweepEngine engine, int terms,
                                 int threads) {
    const Grid grid = GridOf(input);
    py::array_t<double> potentials({grid.rows, grid.columns});
    ArrayWriter writer(potentials.mutable_data(), grid.columns);
    SweepWithoutGil(input, writer, engine, terms, threads);
    return potentials;
}
