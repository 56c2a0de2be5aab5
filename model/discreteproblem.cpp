#include "discreteproblem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <variant>

#include "layoutgeometry.h"

namespace {

// An arm cut closer than this to its node would only add round-off: the edge is taken
// this far away, which moves it by less than a nanopixel.
constexpr double kShortestArm = 1e-9;

// A face open less than this is taken as closed: a film of water thinner than a nanopixel
// carries no current that the map could show, and its nodes, held by nothing else, would
// leave the multigrid's coarse grids blind to them (it diverged on a film of 1e-12 px).
constexpr double kNarrowestFace = 1e-9;

constexpr WallSide kWalls[4] = {WallSide::Top, WallSide::Right, WallSide::Bottom, WallSide::Left};

const Wall& WallOf(const ElectrodeLayout& layout, WallSide side) {
    switch (side) {
        case WallSide::Top:
            return layout.top;
        case WallSide::Right:
            return layout.right;
        case WallSide::Bottom:
            return layout.bottom;
        case WallSide::Left:
            break;
    }
    return layout.left;
}

class UnionFind {
public:
    explicit UnionFind(std::size_t size) : parent_(size) {
        std::iota(parent_.begin(), parent_.end(), 0);
    }
    int Find(int a) {
        while (parent_[a] != a) a = parent_[a] = parent_[parent_[a]];
        return a;
    }
    // The smaller root stays, so that groups are named by their first member.
    void Join(int a, int b) {
        a = Find(a);
        b = Find(b);
        if (a < b) parent_[b] = a;
        if (b < a) parent_[a] = b;
    }

private:
    NodeArray<int> parent_;
};

struct Grouping {
    std::vector<Conductor> conductors;
    std::vector<int> ofElectrode;
    int ofWall[4] = {-1, -1, -1, -1};
};

bool BoundsApart(const ShapeBounds& a, const ShapeBounds& b) {
    return a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
}

Grouping Group(const ElectrodeLayout& layout) {
    const auto& electrodes = layout.electrodes;
    const int count = static_cast<int>(electrodes.size());
    for (int e = 0; e < count; ++e)
        if (ElectrodeOutsideTank(layout, electrodes[e]))
            throw LayoutError(LayoutErrorKind::ElectrodeOutsideTank, {e});

    // Members 0..count-1 are the electrodes, count..count+3 the walls.
    UnionFind groups(count + 4);
    std::vector<ShapeBounds> bounds;
    for (const auto& e : electrodes) bounds.push_back(ElectrodeBounds(e));
    for (int a = 0; a < count; ++a) {
        for (int b = a + 1; b < count; ++b)
            if (!BoundsApart(bounds[a], bounds[b]) && ElectrodesTouch(electrodes[a], electrodes[b]))
                groups.Join(a, b);
        for (int w = 0; w < 4; ++w)
            if (WallOf(layout, kWalls[w]) && ElectrodeTouchesWall(layout, electrodes[a], kWalls[w]))
                groups.Join(a, count + w);
    }

    Grouping grouping;
    grouping.ofElectrode.assign(count, -1);
    std::vector<int> conductorOfRoot(count + 4, -1);
    std::vector<LayoutPart> firstFixed;
    bool anyFixed = false;
    auto add = [&](int member, LayoutPart part, std::optional<double> volts) {
        const int root = groups.Find(member);
        if (conductorOfRoot[root] < 0) {
            conductorOfRoot[root] = static_cast<int>(grouping.conductors.size());
            grouping.conductors.emplace_back();
            firstFixed.emplace_back();
        }
        const int c = conductorOfRoot[root];
        Conductor& conductor = grouping.conductors[c];
        conductor.parts.push_back(part);
        if (!volts) return c;
        anyFixed = true;
        if (!conductor.volts) {
            conductor.volts = volts;
            firstFixed[c] = part;
        } else if (*conductor.volts != *volts) {
            throw LayoutError(LayoutErrorKind::ShortCircuit, {firstFixed[c], part});
        }
        return c;
    };
    for (int e = 0; e < count; ++e) grouping.ofElectrode[e] = add(e, e, electrodes[e].volts);
    for (int w = 0; w < 4; ++w)
        if (const Wall& wall = WallOf(layout, kWalls[w]))
            grouping.ofWall[w] = add(count + w, kWalls[w], wall);
    if (!anyFixed) throw LayoutError(LayoutErrorKind::NothingFixesPotential, {});
    return grouping;
}

// Shapes listed per node: those whose bounds, widened by a pixel, hold the node.
class NearShapes {
public:
    explicit NearShapes(std::size_t nodes) : head_(nodes, -1) {}
    void Add(int node, int shape) {
        entries_.push_back({shape, head_[node]});
        head_[node] = static_cast<int>(entries_.size()) - 1;
    }
    bool Any(int node) const { return head_[node] >= 0; }
    template <class F>
    void ForEach(int node, F&& f) const {
        for (int k = head_[node]; k >= 0; k = entries_[k].next) f(entries_[k].shape);
    }

private:
    struct Entry {
        int shape, next;
    };
    NodeArray<int> head_;
    std::vector<Entry> entries_;
};

struct NodeRange {
    int i0, i1, j0, j1;
};

NodeRange NodesNear(const ShapeBounds& b, int length, int height) {
    const auto clampTo = [](double v, int hi) {
        return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(hi)));
    };
    return {clampTo(std::floor(b.left) - 1, length), clampTo(std::ceil(b.right) + 1, length),
            clampTo(std::floor(b.top) - 1, height), clampTo(std::ceil(b.bottom) + 1, height)};
}

// The shapes near each node, electrodes and insulators apart.
struct ShapesNear {
    explicit ShapesNear(std::size_t nodes) : electrodes(nodes), insulators(nodes) {}
    NearShapes electrodes, insulators;
};

// Plate walls; a corner where two meet goes to the top or bottom one.
void PlaceWalls(const Grouping& grouping, DiscreteProblem& problem) {
    const int length = problem.columns - 1, height = problem.rows - 1;
    for (int w : {1, 3, 0, 2}) {
        const int c = grouping.ofWall[w];
        if (c < 0) continue;
        const bool vertical = w == 1 || w == 3;
        const int fixed = w == 1 ? length : w == 2 ? height : 0;
        const int span = vertical ? height : length;
        for (int k = 0; k <= span; ++k) {
            const int node = vertical ? problem.Node(fixed, k) : problem.Node(k, fixed);
            problem.kinds[node] = NodeKind::Conductor;
            problem.conductorOf[node] = c;
        }
    }
}

// The nodes on or inside an electrode, those inside an insulator, and the shapes near
// each node.
ShapesNear PlaceShapes(const ElectrodeLayout& layout, const Grouping& grouping,
                       DiscreteProblem& problem) {
    ShapesNear near(problem.kinds.size());
    for (int e = 0; e < static_cast<int>(layout.electrodes.size()); ++e) {
        const Electrode& electrode = layout.electrodes[e];
        const NodeRange r = NodesNear(ElectrodeBounds(electrode), layout.length, layout.height);
        for (int j = r.j0; j <= r.j1; ++j)
            for (int i = r.i0; i <= r.i1; ++i) {
                const int node = problem.Node(i, j);
                near.electrodes.Add(node, e);
                if (InsideElectrode(electrode, i, j)) {
                    problem.kinds[node] = NodeKind::Conductor;
                    problem.conductorOf[node] = grouping.ofElectrode[e];
                }
            }
    }
    for (int s = 0; s < static_cast<int>(layout.insulators.size()); ++s) {
        const Insulator& insulator = layout.insulators[s];
        const NodeRange r = NodesNear(InsulatorBounds(insulator), layout.length, layout.height);
        for (int j = r.j0; j <= r.j1; ++j)
            for (int i = r.i0; i <= r.i1; ++i) {
                const int node = problem.Node(i, j);
                near.insulators.Add(node, s);
                if (problem.kinds[node] == NodeKind::Free && InsideInsulator(insulator, i, j))
                    problem.covered[node] = 1;
            }
    }
    return near;
}

// The open part of the face that arm `a` of node (i, j) crosses: its stretch inside the
// tank, less the parts inside insulators. A disc's part is taken on the face itself; a
// rectangle's, averaged over the arm between the two nodes, so that a side passing along
// the face closes it gradually: taken on the face alone, a side moved a hair past it would
// open a stretch beside a corner at once (a jump of 1e-3 V in the map). The two nodes of a
// face see the same shapes in the same order, and so the same bits.
double OpenFace(const ElectrodeLayout& layout, const NearShapes& nearInsulators, int node, int i,
                int j, int a) {
    const bool across = kArmDx[a] != 0;  // the face runs along y
    const double at = across ? i + 0.5 * kArmDx[a] : j + 0.5 * kArmDy[a];
    const double armFrom = across ? std::min(i, i + kArmDx[a]) : std::min(j, j + kArmDy[a]);
    const double centre = across ? j : i;
    const double side = across ? layout.height : layout.length;
    const double lo = std::max(centre - 0.5, 0.0), hi = std::min(centre + 0.5, side);
    if (!nearInsulators.Any(node)) return hi - lo;
    std::vector<double> cuts = {armFrom, armFrom + 1};
    nearInsulators.ForEach(node, [&](int s) {
        const auto* rect = std::get_if<RectangleShape>(&layout.insulators[s].shape);
        if (!rect) return;
        const double edges[2] = {across ? rect->from.x : rect->from.y,
                                 across ? rect->to.x : rect->to.y};
        for (double edge : edges)
            if (edge > armFrom && edge < armFrom + 1) cuts.push_back(edge);
    });
    std::sort(cuts.begin(), cuts.end());
    std::vector<SegmentPart> covered;
    double open = 0;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const double width = cuts[k + 1] - cuts[k];
        if (!(width > 0)) continue;
        const double middle = cuts.size() == 2 ? at : (cuts[k] + cuts[k + 1]) / 2;
        covered.clear();
        nearInsulators.ForEach(node, [&](int s) {
            const Insulator& insulator = layout.insulators[s];
            const double line =
                std::holds_alternative<RectangleShape>(insulator.shape) ? middle : at;
            const auto parts = across ? InsulatorPartsAlong(insulator, line, lo, 0, 1, hi - lo)
                                      : InsulatorPartsAlong(insulator, lo, line, 1, 0, hi - lo);
            covered.insert(covered.end(), parts.begin(), parts.end());
        });
        std::sort(covered.begin(), covered.end(),
                  [](const SegmentPart& x, const SegmentPart& y) { return x.from < y.from; });
        double piece = hi - lo, reached = 0;
        for (const SegmentPart& part : covered) {
            const double from = std::max(part.from, reached);
            if (part.to > from) {
                piece -= part.to - from;
                reached = part.to;
            }
        }
        open += width * std::max(piece, 0.0);
    }
    return open < kNarrowestFace ? 0.0 : open;
}

// The stencil of free node (i, j): each arm's length to the nearest electrode's edge or
// conductor node it meets within a pixel, and its face's open part.
NodeStencil StencilAt(const ElectrodeLayout& layout, const Grouping& grouping,
                      const ShapesNear& near, const DiscreteProblem& problem, int i, int j) {
    const int node = problem.Node(i, j);
    NodeStencil stencil;
    for (int a = 0; a < 4; ++a) {
        const int ni = i + kArmDx[a], nj = j + kArmDy[a];
        if (ni < 0 || nj < 0 || ni > layout.length || nj > layout.height) {
            stencil.arms[a] = {1, 0, -1};
            continue;
        }
        const int neighbour = problem.Node(ni, nj);
        double hit = std::numeric_limits<double>::infinity();
        int conductor = -1;
        near.electrodes.ForEach(node, [&](int e) {
            const auto t = ElectrodeHitAlong(layout.electrodes[e], i, j, kArmDx[a], kArmDy[a], 1);
            if (t && (*t < hit || (*t == hit && grouping.ofElectrode[e] < conductor))) {
                hit = *t;
                conductor = grouping.ofElectrode[e];
            }
        });
        if (problem.kinds[neighbour] == NodeKind::Conductor && hit > 1) {
            hit = 1;
            conductor = problem.conductorOf[neighbour];
        }
        const double face = OpenFace(layout, near.insulators, node, i, j, a);
        stencil.arms[a] = {conductor >= 0 ? std::max(hit, kShortestArm) : 1, face, conductor};
    }
    return stencil;
}

// The free nodes' stencils, where they differ from the plain one. A node with no open face
// takes no current: inside an insulator it is no unknown, and in the water it lies in a
// pocket that nothing reaches.
void BuildStencils(const ElectrodeLayout& layout, const Grouping& grouping, const ShapesNear& near,
                   DiscreteProblem& problem) {
    const int length = layout.length, height = layout.height;
    const NodeStencil plain{};
    for (int j = 0; j <= height; ++j)
        for (int i = 0; i <= length; ++i) {
            const int node = problem.Node(i, j);
            if (problem.kinds[node] != NodeKind::Free) continue;
            const bool edge = i <= 1 || j <= 1 || i >= length - 1 || j >= height - 1;
            if (!edge && !near.electrodes.Any(node) && !near.insulators.Any(node)) continue;
            const NodeStencil stencil = StencilAt(layout, grouping, near, problem, i, j);
            double open = 0;
            for (const StencilArm& arm : stencil.arms) open += arm.face;
            if (!(open > 0)) {
                problem.kinds[node] =
                    problem.covered[node] ? NodeKind::Insulator : NodeKind::Undefined;
                continue;
            }
            const bool isPlain = std::equal(
                stencil.arms.begin(), stencil.arms.end(), plain.arms.begin(),
                [](const StencilArm& x, const StencilArm& y) {
                    return x.length == y.length && x.face == y.face && x.conductor == y.conductor;
                });
            if (isPlain) continue;
            problem.stencilOf[node] = static_cast<int>(problem.stencils.size());
            problem.stencils.push_back(stencil);
        }
}

// Regions that no fixed voltage reaches through the stencils' arms (floating conductors
// pass current on) have no defined potential.
void MarkUndefinedRegions(DiscreteProblem& problem) {
    const int nodes = problem.columns * problem.rows;
    const int conductorCount = static_cast<int>(problem.conductors.size());
    UnionFind regions(static_cast<std::size_t>(nodes) + conductorCount);
    for (int node = 0; node < nodes; ++node) {
        if (problem.kinds[node] != NodeKind::Free) continue;
        const NodeStencil& stencil = problem.Stencil(node);
        for (int a = 0; a < 4; ++a) {
            const StencilArm& arm = stencil.arms[a];
            if (arm.face <= 0) continue;
            regions.Join(node, arm.conductor >= 0 ? nodes + arm.conductor
                                                  : node + kArmDx[a] + kArmDy[a] * problem.columns);
        }
    }
    NodeArray<std::uint8_t> fixedRoot(static_cast<std::size_t>(nodes) + conductorCount, 0);
    for (int c = 0; c < conductorCount; ++c)
        if (problem.conductors[c].volts) fixedRoot[regions.Find(nodes + c)] = true;
    for (int node = 0; node < nodes; ++node)
        if (problem.kinds[node] == NodeKind::Free && !fixedRoot[regions.Find(node)])
            problem.kinds[node] = NodeKind::Undefined;
    problem.conductorDefined.resize(conductorCount);
    for (int c = 0; c < conductorCount; ++c)
        problem.conductorDefined[c] = fixedRoot[regions.Find(nodes + c)];
}

// Each floating conductor's contour: around its own nodes and the free nodes whose arms it
// cuts, through the whole edges from those to the free nodes beyond.
void TraceContours(DiscreteProblem& problem) {
    const int nodes = problem.columns * problem.rows;
    const int conductorCount = static_cast<int>(problem.conductors.size());
    problem.contours.resize(conductorCount);
    std::vector<std::vector<int>> inside(conductorCount);
    for (int node = 0; node < nodes; ++node) {
        if (problem.kinds[node] != NodeKind::Free) continue;
        const NodeStencil& stencil = problem.Stencil(node);
        for (int a = 0; a < 4; ++a) {
            const int c = stencil.arms[a].conductor;
            if (c >= 0 && !problem.conductors[c].volts &&
                (inside[c].empty() || inside[c].back() != node))
                inside[c].push_back(node);
        }
    }
    NodeArray<int> mark(nodes, -1);
    for (int c = 0; c < conductorCount; ++c) {
        if (problem.conductors[c].volts || !problem.conductorDefined[c]) continue;
        for (int node : inside[c]) mark[node] = c;
        for (int node : inside[c]) {
            const NodeStencil& stencil = problem.Stencil(node);
            for (int a = 0; a < 4; ++a) {
                const StencilArm& arm = stencil.arms[a];
                if (arm.face <= 0 || arm.conductor >= 0) continue;
                const int beyond = node + kArmDx[a] + kArmDy[a] * problem.columns;
                if (mark[beyond] != c) problem.contours[c].push_back({node, beyond, arm.face});
            }
        }
    }
}

}  // namespace

double NodeStencil::Weight(int arm) const {
    const StencilArm& a = arms[arm];
    const StencilArm& opposite = arms[arm ^ 1];
    return a.face * 2 / (a.length * (a.length + opposite.length));
}

const NodeStencil& DiscreteProblem::Stencil(int node) const {
    static const NodeStencil kPlain{};
    return stencilOf[node] < 0 ? kPlain : stencils[stencilOf[node]];
}

std::vector<Conductor> Conductors(const ElectrodeLayout& layout) {
    return Group(layout).conductors;
}

DiscreteProblem BuildProblem(const ElectrodeLayout& layout) {
    Grouping grouping = Group(layout);
    DiscreteProblem problem;
    problem.columns = layout.length + 1;
    problem.rows = layout.height + 1;
    const int nodes = problem.columns * problem.rows;
    problem.conductors = std::move(grouping.conductors);
    problem.kinds.assign(nodes, NodeKind::Free);
    problem.conductorOf.assign(nodes, -1);
    problem.stencilOf.assign(nodes, -1);
    problem.covered.assign(nodes, 0);
    PlaceWalls(grouping, problem);
    const ShapesNear near = PlaceShapes(layout, grouping, problem);
    BuildStencils(layout, grouping, near, problem);
    MarkUndefinedRegions(problem);
    TraceContours(problem);
    return problem;
}
