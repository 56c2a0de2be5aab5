#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "electrodefield.h"
#include "electrodelayout.h"
#include "layouterror.h"
#include "layoutfile.h"
#include "layoutsolution.h"

// The one way from a layout to its field, for every face: the layout read (from a file's or
// a typed JSON text, or a preset's name) and solved, with what its map is shown with, or
// the problem that keeps it from a field, as a kind with values for each face to word.

// Where a layout comes from.
struct LayoutSource {
    enum class Kind { File, Text, Preset };
    Kind kind = Kind::Text;
    // What messages call it: a file's path, a text's name ("<text>", "standard input") or
    // the preset's name.
    std::string name;
    std::string text;  // a file's or a text's JSON; none for a preset
};

// One part of a conductor as a problem names it: an electrode, by its place in the layout
// from 1 and its shape, or a plate wall; with its fixed volts, none when floating.
struct ConductorPartName {
    std::size_t electrode = 0;  // 0 for a wall
    std::string shape;
    std::optional<WallSide> wall;
    std::optional<double> volts;
};

ConductorPartName NameOfPart(const LayoutPart& part, const ElectrodeLayout& layout);

enum class LayoutProblemKind {
    Reading,                // the reader's error (an electrode wholly outside the tank too)
    ShortCircuit,           // parts: two parts of one conductor at different fixed voltages
    NothingFixesPotential,  // no plate wall and no electrode at a voltage
    SolveDidNotConverge,    // the solver stalled
    UnknownPreset,          // no preset has the source's name
};

struct LayoutProblem {
    LayoutProblemKind kind = LayoutProblemKind::Reading;
    LayoutFileError reading;               // Reading's values
    std::vector<ConductorPartName> parts;  // ShortCircuit's two parts
};

// Why a layout read well has no solution, as a problem that names its parts.
LayoutProblem LayoutProblemOf(const LayoutError& error, const ElectrodeLayout& layout);

// The problem in English after the layout's name: "layout.json:3:14: JSON syntax error",
// "layout.json: a short circuit: electrode 1 (bar) at 10 V and the left wall at 0 V are one
// conductor", "no preset is named 'x'".
std::string LayoutProblemMessage(const LayoutProblem& problem, std::string_view name);

// A layout solved, and what its map is shown with.
struct SolvedLayout {
    std::shared_ptr<const ElectrodeField> field;  // its caption names the source
    std::string written;                          // the layout's JSON as WriteLayout writes it
    double vmax = 0;                              // the colour scale's top unless one is given
    double bandWidth = 0;                         // the bands' width at that top
    TrayUnit unit;  // the tray's unit: the tank's pixels ("px", 1) when it names none

    const ElectrodeLayout& Layout() const { return field->Solution().Layout(); }
    SolveAccuracy Accuracy() const { return field->Solution().Report().accuracy; }
};

using LayoutAnswer = std::variant<SolvedLayout, LayoutProblem>;

// The layout of `source` read, as the problem or the layout.
std::variant<ElectrodeLayout, LayoutProblem> ReadLayoutFrom(const LayoutSource& source);

// The layout of `source` read and solved to `accuracy`. `last`, the layout that the caller
// solved last, serves again for the same layout when it was solved as closely; otherwise
// a preview starts from its values when the tank's size is the same. A full solve starts
// from nothing, so that a layout's values do not depend on what was solved before it.
LayoutAnswer SolveLayoutFrom(const LayoutSource& source,
                             SolveAccuracy accuracy = SolveAccuracy::Full,
                             const SolvedLayout* last = nullptr);

// The layout of `source` with the node values and conductor volts that a solve elsewhere
// gave it (LayoutSolution's), as another worker hands them on, to `accuracy`. Throws
// std::invalid_argument when their counts are not the layout's.
LayoutAnswer SolvedLayoutOfNodes(const LayoutSource& source, std::vector<double> nodes,
                                 std::vector<double> conductorVolts, SolveAccuracy accuracy);
