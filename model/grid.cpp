#include "grid.h"

#include <algorithm>

Grid GridOf(std::int32_t length, std::int32_t height) {
    return {std::max<std::int64_t>(std::int64_t{length} + 1, 0),
            std::max<std::int64_t>(std::int64_t{height} + 1, 0)};
}
