#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tankline.h"

// Segments of a contour, each from the cell edge where the level is entered to the one
// where it is left, joined into polylines: the open ones first, from the edge where they
// enter, then the closed ones, which repeat their first vertex at their end. `Key` names
// an edge; the caller's crossing(key) gives the contour's point on it.
template <typename Key>
class SegmentChains {
public:
    void Add(Key from, Key to) {
        starts_.push_back(from);
        next_.emplace(from, to);
        ends_.insert(to);
    }

    template <typename Crossing>
    std::vector<std::vector<LinePoint>> Join(Crossing crossing) {
        std::vector<std::vector<LinePoint>> lines;
        for (const Key start : starts_)
            if (!ends_.contains(start)) lines.push_back(Follow(start, crossing));
        for (const Key start : starts_)
            if (next_.contains(start)) lines.push_back(Follow(start, crossing));
        return lines;
    }

private:
    template <typename Crossing>
    std::vector<LinePoint> Follow(Key start, Crossing& crossing) {
        std::vector<LinePoint> points;
        const auto add = [&](LinePoint point) {
            if (points.empty() || point.x != points.back().x || point.y != points.back().y)
                points.push_back(point);
        };
        const LinePoint first = crossing(start);
        add(first);
        Key at = start;
        for (auto link = next_.find(at); link != next_.end(); link = next_.find(at)) {
            at = link->second;
            next_.erase(link);
            add(at == start ? first : crossing(at));
        }
        return points;
    }

    std::vector<Key> starts_;  // in the order the cells were visited
    std::unordered_map<Key, Key> next_;
    std::unordered_set<Key> ends_;
};
