#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>

// A coordinate of a point as Python gives it: a whole number (an int, or anything with
// __index__ such as numpy.int64) or a real one (a float, or any other number that float()
// takes, such as numpy.float32). Strings are refused, as for the other numbers.
struct Coordinate {
    std::optional<std::int64_t> whole;
    double real = 0;
};

// The coordinate as the programs read a number: its shortest text ("72.5"), read in
// extended precision, as quavelin-map reads a measurements file. ValueError names the
// argument when it is not finite.
struct ExtendedCoordinate {
    std::string text;
    long double value = 0;
};
ExtendedCoordinate ReadCoordinate(const char* name, const Coordinate& coordinate);

namespace pybind11::detail {

template <>
struct type_caster<Coordinate> {
    PYBIND11_TYPE_CASTER(Coordinate, const_name("float"));

    bool load(handle source, bool /*convert*/) {
        if (!source || PyUnicode_Check(source.ptr()) || PyBytes_Check(source.ptr())) return false;
        if (!PyFloat_Check(source.ptr()) && PyIndex_Check(source.ptr())) {
            // As for the other integers, one beyond 64 bits is refused with TypeError.
            const auto whole = reinterpret_steal<object>(PyNumber_Index(source.ptr()));
            const long long integer = whole ? PyLong_AsLongLong(whole.ptr()) : -1;
            if (integer == -1 && PyErr_Occurred()) {
                PyErr_Clear();
                return false;
            }
            value.whole = integer;
            return true;
        }
        if (!PyNumber_Check(source.ptr())) return false;
        const double real = PyFloat_AsDouble(source.ptr());
        if (real == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            return false;
        }
        value.whole.reset();
        value.real = real;
        return true;
    }
};

}  // namespace pybind11::detail
