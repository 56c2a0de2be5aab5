#include "seriesfield.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

SeriesField::SeriesField(const TTankInput& input, int terms, SweepEngine engine)
    : series_(input, terms), engine_(engine) {}

void SeriesField::Sweep(PotentialSink& sink, const SweepThreads& threads,
                        ColumnRange columns) const {
    SweepPotentials(Input(), sink, engine_, Terms(), threads, columns);
}

ColumnRange SeriesField::SweepShare(int share, int shares) const {
    return ::SweepShare(Input(), share, shares, Terms());
}

VoltageRange SeriesField::Voltages() const {
    const TTankInput& input = Input();
    return {std::min({input.V1, input.V2, input.V3, input.V4}),
            std::max({input.V1, input.V2, input.V3, input.V4})};
}

FieldCaption SeriesField::Caption() const {
    return SeriesCaption{Input().Length, Input().Height, Terms()};
}

std::vector<WallPlate> SeriesField::Plates() const {
    const TTankInput& input = Input();
    return {{TankSide::Top, 1, input.V1},
            {TankSide::Right, 2, input.V2},
            {TankSide::Bottom, 3, input.V3},
            {TankSide::Left, 4, input.V4}};
}

namespace {

// The tank's edge walked clockwise on the screen from the corner (0, 0): the V1 wall
// (y = 0), then V2's (x = L), V3's (y = H) and V4's (x = 0).
class TankEdge {
public:
    explicit TankEdge(const TTankInput& input)
        : length_(input.Length),
          height_(input.Height),
          plates_{input.V1, input.V2, input.V3, input.V4} {}

    double Perimeter() const { return 2 * (length_ + height_); }

    bool Holds(LinePoint p) const {
        return p.y == 0 || p.x == length_ || p.y == height_ || p.x == 0;
    }

    // How far along the edge a point on it lies.
    double Along(LinePoint p) const {
        if (p.y == 0) return p.x;
        if (p.x == length_) return length_ + p.y;
        if (p.y == height_) return 2 * length_ + height_ - p.x;
        return Perimeter() - p.y;
    }

    LinePoint At(double along) const {
        along = std::fmod(along, Perimeter());
        if (along <= length_) return {along, 0};
        if (along <= length_ + height_) return {length_, along - length_};
        if (along <= 2 * length_ + height_) return {2 * length_ + height_ - along, height_};
        return {0, Perimeter() - along};
    }

    // The wall that the stretch clockwise from `from` to `to` starts on, and the one it
    // ends on; the same one when the stretch turns no corner.
    int WallAfter(double from) const { return Wall(from, true); }
    int WallBefore(double to) const { return Wall(to, false); }

    // Whether a plate on the stretch clockwise from `from` to `to` is strictly above the
    // level, or strictly below it.
    bool HasPlate(double from, double to, double level, bool above) const {
        const int first = WallAfter(from), last = WallBefore(to);
        int walls = (last - first + 4) % 4 + 1;
        if (walls == 1 && to < from) walls = 5;  // all the way round
        for (int i = 0; i < walls; ++i) {
            const double plate = plates_[(first + i) % 4];
            if (above ? plate > level : plate < level) return true;
        }
        return false;
    }

    double Plate(int wall) const { return plates_[wall]; }

private:
    // A corner belongs to the wall that leaves it clockwise, or to the one that reaches it.
    int Wall(double along, bool leaving) const {
        const double ends[4] = {length_, length_ + height_, 2 * length_ + height_, Perimeter()};
        for (int wall = 0; wall < 4; ++wall)
            if (leaving ? along < ends[wall] : along <= ends[wall]) return wall;
        return leaving ? 0 : 3;
    }

    double length_, height_;
    double plates_[4];
};

// Drops the pieces that the truncation makes and joins those it breaks.
//
// The true potential has no extremum inside the tank, so each side of a line of it touches
// a plate beyond its level on that side: the region above touches a plate above it, the
// one below a plate below. A piece without that exists only because the truncated series
// is 0 at a corner point or rings about a plate's voltage along it, and it is dropped; so
// is a closed piece, which would hold an extremum.
// The ringing also breaks a real line that runs along a plate, where the series dips past
// the level right at the plate: the pieces on either side of such a dip are one line,
// joined along the plate, their vertices all still on the level.
class LevelPieces {
public:
    LevelPieces(const TankSeries& series, double level, std::vector<std::vector<LinePoint>> pieces)
        : series_(series), edge_(series.Input()), level_(level), pieces_(std::move(pieces)) {
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const LinePoint front = pieces_[i].front(), back = pieces_[i].back();
            if ((front.x == back.x && front.y == back.y) || !edge_.Holds(front) ||
                !edge_.Holds(back))
                continue;
            ends_.push_back({edge_.Along(front), i, false});
            ends_.push_back({edge_.Along(back), i, true});
        }
        std::sort(ends_.begin(), ends_.end(),
                  [](const End& a, const End& b) { return a.along < b.along; });
        for (std::size_t k = 0; k < ends_.size(); ++k) {
            const End& next = ends_[(k + 1) % ends_.size()];
            double to = next.along;
            if (to <= ends_[k].along) to += edge_.Perimeter();
            const LinePoint middle = edge_.At((ends_[k].along + to) / 2);
            ends_[k].aboveAfter = series_.Potential(middle.x, middle.y) >= level_;
        }
    }

    std::vector<std::vector<LinePoint>> Lines() {
        std::vector<bool> dropped(pieces_.size(), false);
        std::vector<const End*> frontOf(pieces_.size(), nullptr), backOf(pieces_.size(), nullptr);
        for (const End& end : ends_) (end.back ? backOf : frontOf)[end.piece] = &end;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            // A closed piece, or the corner point alone, touches no plate on its inside.
            if (frontOf[i] == nullptr) {
                dropped[i] = true;
                continue;
            }
            const End &front = *frontOf[i], &back = *backOf[i];
            dropped[i] = !edge_.HasPlate(front.along, back.along, level_, front.aboveAfter) ||
                         !edge_.HasPlate(back.along, front.along, level_, back.aboveAfter);
        }

        // joinedTo[end] is the end of another piece that a dip along a plate joins it to.
        std::unordered_map<const End*, const End*> joinedTo;
        for (std::size_t k = 0; k < ends_.size(); ++k) {
            const End &end = ends_[k], &next = ends_[(k + 1) % ends_.size()];
            if (end.piece == next.piece || dropped[end.piece] || dropped[next.piece]) continue;
            const int wall = edge_.WallAfter(end.along);
            if (wall != edge_.WallBefore(next.along) || next.along < end.along) continue;
            const double plate = edge_.Plate(wall);
            if (plate != level_ && (plate > level_) != end.aboveAfter && !joinedTo.contains(&end) &&
                !joinedTo.contains(&next)) {
                joinedTo[&end] = &next;
                joinedTo[&next] = &end;
            }
        }

        std::vector<std::vector<LinePoint>> lines;
        std::vector<bool> taken(pieces_.size(), false);
        const auto follow = [&](std::size_t first, bool reversed) {
            std::vector<LinePoint> line;
            std::size_t piece = first;
            for (;;) {
                taken[piece] = true;
                if (reversed)
                    line.insert(line.end(), pieces_[piece].rbegin(), pieces_[piece].rend());
                else
                    line.insert(line.end(), pieces_[piece].begin(), pieces_[piece].end());
                const End* last = reversed ? frontOf[piece] : backOf[piece];
                const auto join = last == nullptr ? joinedTo.end() : joinedTo.find(last);
                if (join == joinedTo.end() || taken[join->second->piece]) break;
                piece = join->second->piece;
                reversed = join->second->back;
            }
            lines.push_back(std::move(line));
        };
        // A chain runs from the piece whose start no dip joins, so that it keeps the higher
        // side on its left; one closed on itself starts anywhere.
        const auto joined = [&](const End* end) {
            return end != nullptr && joinedTo.contains(end);
        };
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            if (!dropped[i] && !taken[i] && !joined(frontOf[i])) follow(i, false);
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            if (!dropped[i] && !taken[i] && !joined(backOf[i])) follow(i, true);
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            if (!dropped[i] && !taken[i]) follow(i, false);
        return lines;
    }

private:
    struct End {
        double along;  // on the tank's edge
        std::size_t piece;
        bool back;
        bool aboveAfter = false;  // the series on the edge up to the next end, clockwise
    };

    const TankSeries& series_;
    TankEdge edge_;
    double level_;
    std::vector<std::vector<LinePoint>> pieces_;
    std::vector<End> ends_;
};

// One pixel of the seed rectangle, with the flux that enters the tank across it.
struct SeedPixel {
    LinePoint from;
    LinePoint to;
    double inflow;
};

std::vector<SeedPixel> SeedRectangle(const TankSeries& series) {
    const double L = series.Input().Length, H = series.Input().Height;
    // The rectangle's sides clockwise from its top-left corner, each with the sign that
    // turns dV along its inward normal into entering flux.
    struct Side {
        LinePoint from, to;
        bool alongX;
        double inwardSign;
    };
    const Side sides[] = {{{1, 1}, {L - 1, 1}, false, -1},
                          {{L - 1, 1}, {L - 1, H - 1}, true, 1},
                          {{L - 1, H - 1}, {1, H - 1}, false, 1},
                          {{1, H - 1}, {1, 1}, true, -1}};
    std::vector<SeedPixel> pixels;
    for (const Side& side : sides) {
        const double dx = side.to.x - side.from.x, dy = side.to.y - side.from.y;
        const int count = static_cast<int>(std::fabs(dx) + std::fabs(dy));
        for (int i = 0; i < count; ++i) {
            const LinePoint from{side.from.x + dx * i / count, side.from.y + dy * i / count};
            const LinePoint to{side.from.x + dx * (i + 1) / count,
                               side.from.y + dy * (i + 1) / count};
            const FieldGradient gradient =
                series.Gradient((from.x + to.x) / 2, (from.y + to.y) / 2);
            const Extended normal = side.alongX ? gradient.dVdx : gradient.dVdy;
            pixels.push_back({from, to, std::max(0.0, ToDouble(side.inwardSign * normal))});
        }
    }
    return pixels;
}

}  // namespace

std::vector<std::vector<LinePoint>> SeriesField::RealPieces(
    double level, std::vector<std::vector<LinePoint>> pieces) const {
    return LevelPieces(series_, level, std::move(pieces)).Lines();
}

std::vector<LinePoint> SeriesField::FieldLineSeeds(int count) const {
    const TTankInput& input = Input();
    if (count <= 0 || input.Length < 2 || input.Height < 2) return {};
    const std::vector<SeedPixel> pixels = SeedRectangle(series_);
    // Near a corner between plates at different voltages the field is singular and the
    // truncated series' flux piles up: lines seeded there would fan out over a few pixels.
    const double cornerReach = std::min(input.Length, input.Height) / 10.0;
    const auto awayFromCorners = [&](const SeedPixel& pixel) {
        const bool alongX = pixel.from.y == pixel.to.y;
        const auto fromCorner = [&](LinePoint p) {
            return alongX ? std::min<double>(p.x, input.Length - p.x)
                          : std::min<double>(p.y, input.Height - p.y);
        };
        return std::min(fromCorner(pixel.from), fromCorner(pixel.to)) >= cornerReach;
    };
    std::vector<const SeedPixel*> entering;
    for (const SeedPixel& pixel : pixels)
        if (pixel.inflow > 0 && awayFromCorners(pixel)) entering.push_back(&pixel);
    if (entering.empty())
        for (const SeedPixel& pixel : pixels)
            if (pixel.inflow > 0) entering.push_back(&pixel);
    if (entering.empty()) return {};
    // Where the field barely enters, as beside a corner between plates alike, where the
    // truncated series falls to its 0 at the corner point, a line would run into that
    // point: the stretches kept take in at least a tenth of the mean.
    double inflow = 0;
    for (const SeedPixel* pixel : entering) inflow += pixel->inflow;
    const double least = inflow / static_cast<double>(entering.size()) / 10;
    std::erase_if(entering, [least](const SeedPixel* pixel) { return pixel->inflow < least; });

    // Each entering pixel is 1 px of the rectangle: the seeds lie at equal steps along them.
    std::vector<LinePoint> seeds;
    for (int i = 0; i < count; ++i) {
        const double along = entering.size() * (i + 0.5) / count;
        const std::size_t at = std::min(entering.size() - 1, static_cast<std::size_t>(along));
        const SeedPixel& pixel = *entering[at];
        const double fraction = along - static_cast<double>(at);
        seeds.push_back({pixel.from.x + fraction * (pixel.to.x - pixel.from.x),
                         pixel.from.y + fraction * (pixel.to.y - pixel.from.y)});
    }
    return seeds;
}
