#pragma once

// Docstring paragraphs that several functions share, so that each is written once.

// The threads that a map's sweep and the lines' tracing spread over.
inline constexpr char kThreadsParameterDoc[] = R"doc(threads : int, optional
    Threads that the fast engine spreads the map over, and that trace the lines, 1 to
    256; by default one per core. Small maps stay on one thread; the bits are the same
    either way.
)doc";

// The faults of a sweep over the map, raised with the grid point where they arose.
inline constexpr char kSweepFaultsDoc[] = R"doc(ZeroDivisionError, FloatingPointError, OverflowError
    A fault of the series; the message names the grid point where the map's sweep
    met it.
)doc";
