#pragma once

#include <memory>

#include "field.h"

// The field of the layout that the worker holds under `id` (the page's tank's "solved"),
// solved by its readLayout or handed on to its useLayoutSolution. Throws
// std::runtime_error for another id: the page hands each worker the solution of the tank
// it asks about before it asks.
std::shared_ptr<const Field> HeldLayoutField(double id);
