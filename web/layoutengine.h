#pragma once

#include <memory>
#include <string>

#include "field.h"

// The solved field of a layout's JSON text, named `name` in the figure's caption. A worker
// keeps the last one it solved: the same text again is not solved again, and a layout of
// the same tank size (a drag's next step) is solved from the last one's values. A text
// that does not read, or has no solution, throws std::runtime_error. A preview (the steps
// of a drag) is solved to SolveAccuracy::Preview, and a full solve of the same text
// starts from it.
std::shared_ptr<const Field> LayoutFieldOf(const std::string& text, const std::string& name,
                                           bool preview);
