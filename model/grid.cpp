#include "grid.h"

#include <algorithm>

Grid GridOf(const TTankInput& input) {
    return {std::max<std::int64_t>(std::int64_t{input.Length} + 1, 0),
            std::max<std::int64_t>(std::int64_t{input.Height} + 1, 0)};
}
