#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "electrodelayout.h"
#include "layouterror.h"
#include "nodearray.h"

// Electrodes that touch each other or a plate wall, taken together: one voltage, fixed or
// floating (set by no net current into it).
struct Conductor {
    std::optional<double> volts;
    std::vector<LayoutPart> parts;  // electrodes by ascending index, then plate walls
};

// The layout's conductors. A floating electrode touching a fixed one takes its voltage;
// touching floating ones float together. Two plate walls meeting at a corner stay apart.
// Throws LayoutError: ElectrodeOutsideTank, ShortCircuit (naming the first two parts
// found at different voltages), NothingFixesPotential.
std::vector<Conductor> Conductors(const ElectrodeLayout& layout);

// What a grid node is: an unknown of Laplace's equation, a point of a conductor (on or
// inside an electrode, or on a plate wall), inside an insulator (and no electrode), or in
// a region that insulators and insulating walls close off from every fixed voltage.
enum class NodeKind : std::uint8_t { Free, Conductor, Insulator, Undefined };

// The arms of a node's stencil, towards +x, -x, +y and -y.
enum ArmDirection { kArmEast, kArmWest, kArmSouth, kArmNorth };
inline constexpr int kArmDx[4] = {1, -1, 0, 0};
inline constexpr int kArmDy[4] = {0, 0, 1, -1};

struct StencilArm {
    double length = 1;   // to the neighbour, or to the edge of the conductor that cuts the arm
    double face = 1;     // the open part of the face between the two nodes' cells; 0: no current
    int conductor = -1;  // the conductor at the arm's end; -1: the neighbouring free node
};

// A free node's equation is sum over arms a of weight_a (u_a - u_node) = 0, with
//   weight_a = face_a * 2 / (length_a (length_a + length_opposite)),
// Shortley and Weller's differences where an electrode's edge cuts an arm, and a finite
// volume's fluxes through the open faces where insulators and insulating walls take part
// of them (on an insulating wall, the mirror image of the node's neighbours).
//
// Next to an insulator's edge (an arm stopped by it, no arm meeting an electrode) a free
// node's equation is instead u_node = sum over its eight neighbours q of around_q u_q: the
// value at the node of the harmonic polynomials up to degree 3 (2 where the data are too
// few) fitted by least squares to the free neighbours it sees and to no normal current where
// the lines to the others meet the edge. The faces alone would be first order there (0.7 V
// off on an insulating disc of radius 15 px in 0.8 V/px, against 0.005 V so). The arms still
// tell which nodes and conductors the node reaches.
struct NodeStencil {
    std::array<StencilArm, 4> arms;
    bool fitted = false;
    std::array<double, 9> around{};  // k = 4 unused; neighbour (k % 3 - 1, k / 3 - 1)
    double Weight(int arm) const;
};

// One whole stencil edge crossing the closed contour around a floating conductor.
struct ContourEdge {
    int inside = 0;   // a free node next to the conductor
    int outside = 0;  // a free node beyond
    double face = 1;
};

// The discrete problem of a layout: the grid of nodes x = 0..length, y = 0..height, 1 px
// apart, each with its kind and stencil. Node (i, j) is number j * columns + i.
struct DiscreteProblem {
    int columns = 0, rows = 0;
    std::vector<Conductor> conductors;
    NodeArray<NodeKind> kinds;
    NodeArray<std::int32_t> conductorOf;  // per node: its conductor, or -1
    NodeArray<std::int32_t> stencilOf;    // per node: its stencil in `stencils`, or -1: plain
    std::vector<NodeStencil> stencils;
    // Per conductor: for a floating one in a region some fixed voltage reaches, the edges of
    // the contour through which its net current is zero; otherwise empty.
    std::vector<std::vector<ContourEdge>> contours;
    std::vector<bool> conductorDefined;  // false: floating in a region nothing fixes

    int Node(int i, int j) const { return j * columns + i; }
    const NodeStencil& Stencil(int node) const;
};

// Classifies every node of the layout's grid and builds its stencil. Only the parts of
// electrodes and insulators inside the tank count; an electrode wins over an insulator.
// Throws LayoutError as Conductors does.
DiscreteProblem BuildProblem(const ElectrodeLayout& layout);
