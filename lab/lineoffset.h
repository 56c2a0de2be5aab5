#pragma once

#include <optional>

#include "extended.h"
#include "field.h"
#include "tankline.h"

// Why a measured point has no offset from the theory's line of its value.
enum class NoOffset {
    Conductor,      // its field line meets an electrode or a plate first
    Insulator,      // its field line meets an insulator or an insulating wall first
    FieldVanishes,  // no field at the point (inside an electrode), or where its line stops
};

// How far a point lies from the theory's equipotential of a value, along the field line
// through it: in tank pixels, positive downhill (in the direction of E), negative uphill.
struct LineOffset {
    std::optional<double> pixels;               // none where the line does not reach the value
    NoOffset reason = NoOffset::FieldVanishes;  // when none
    LinePoint foot;  // where the offset leads; the point itself when none
};

// The offset of a point whose measured value is `measured`.
//
// Method: the field line through the point is traced towards the value (TraceFieldLineTo:
// Dormand-Prince steps, vertices at most 1 px apart, turning less than 2 degrees); on the
// first chord over which the potential passes the value, TOMS 748 finds where the field's
// own potential equals it, to 1e-12 of the chord. The offset is the arc length to there.
// A chord departs from the line by under 0.004 px across it, where the potential changes
// only to second order, and its length from the arc's by under 1e-4 px.
//
// Special cases, in order: a point inside matter other than the medium has no field
// (FieldVanishes); a point at the value itself is 0; a point where the gradient is 0 or
// not finite, FieldVanishes. A line that ends before the value: on a plate or an electrode,
// Conductor; on an insulating wall or before an insulator or a region without a potential,
// Insulator; anywhere else (a saddle point, a corner where the series rings), FieldVanishes.
//
// Measured against closed forms: on a coax solved on a 150 px grid, 0.0032 px at worst for
// offsets of -5 to 5 px at radii 14 to 52 px, where the solver's own error of 0.012 V
// allows 0.01 px; along the diagonal of a symmetric plate tank, whose line is straight,
// 4e-14 px against the series.
LineOffset OffsetAlongFieldLine(const Field& field, LinePoint point, double measured);
