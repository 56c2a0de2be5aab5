#include "linechecks.h"

#include <cmath>
#include <map>
#include <tuple>

#include "equipotentials.h"

const SweptTank& Swept(const TTankInput& input) {
    using Key = std::tuple<int, int, double, double, double, double, double>;
    static std::map<Key, std::unique_ptr<SweptTank>> tanks;
    const Key key{input.Length, input.Height, input.V1, input.V2, input.V3, input.V4, input.VMax};
    std::unique_ptr<SweptTank>& tank = tanks[key];
    if (!tank) {
        tank.reset(new SweptTank{input, SeriesField(input), PotentialGrid(input)});
        SweepPotentials(input, tank->grid);
    }
    return *tank;
}

std::vector<double> BandEdges(const TTankInput& input) {
    return DefaultLevels(SeriesField(input), input.VMax);
}

bool InsideTank(const TTankInput& input, LinePoint point) {
    return point.x >= 0 && point.x <= input.Length && point.y >= 0 && point.y <= input.Height;
}

double Distance(LinePoint a, LinePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }
