#pragma once

// A student's table is traced (the points at 2 V were looked for, then those at 4 V) or a
// scan (a grid or scattered points).
enum class TableKind { Traced, Scan };
