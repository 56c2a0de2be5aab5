#include "nodearray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

// Arrays from 2 MiB up take the allocator's own path (mapped apart, on Linux); they must
// behave as any vector's storage: zeroed when asked, copied, grown and freed.
TEST(NodeArray, LargeArraysHoldTheirValuesThroughCopiesAndGrowth) {
    for (const std::size_t size :
         {std::size_t{1000}, std::size_t{300'000}, std::size_t{1'500'000}}) {
        NodeValues values(size, 0);
        EXPECT_EQ(std::accumulate(values.begin(), values.end(), 0.0), 0);
        std::iota(values.begin(), values.end(), 1.0);
        NodeValues copy = values;
        values.resize(size * 2, -1);
        ASSERT_EQ(values.size(), size * 2);
        EXPECT_EQ(values[size - 1], static_cast<double>(size));
        EXPECT_EQ(values[size], -1);
        EXPECT_EQ(copy, NodeValues(values.begin(), values.begin() + size));
        if (NodeArrayAllocator<double>::Huge(size * sizeof(double))) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy.data()) %
                          NodeArrayAllocator<double>::kHugePage,
                      0u);
        }
    }
}
