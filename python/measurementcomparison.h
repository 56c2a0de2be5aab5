#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "comparison.h"
#include "field.h"

// A measurements file's text, with the name its messages give it.
struct MeasurementText {
    std::string text;
    std::string name;
};

// The measurements from a path or a file object (read by Python, up to the file limit), or
// the text itself; exactly one of the two.
MeasurementText ReadMeasurementText(const pybind11::object& measurements,
                                    const std::optional<std::string>& text);

// The scale as --scale reads its text; ValueError unless above 0.
long double ScaleOf(double scale);

// The measured points against the field, as --compare places them, without the GIL. A
// file that does not read, or a point outside the tank or faulting, is a ValueError with
// the file's name and line.
Comparison CompareMeasurementText(const MeasurementText& source, const Field& field,
                                  long double scale);

// The measurements of a path, a file object or a text, compared with the field as
// quavelin-map --compare compares them, by the same functions: a `resultType` of NumPy
// arrays x, y (the file's coordinates), measured, theory, difference, and the summary
// count, mean, rms, largest and largest_at. A bad row, a point outside the tank or a fault
// at a point raises ValueError with the message naming the file and line; a file larger
// than the measurements' limit, ValueError naming it.
pybind11::object CompareMeasurementsOf(const pybind11::object& measurements,
                                       const std::optional<std::string>& text, const Field& field,
                                       double scale, const pybind11::object& resultType);
