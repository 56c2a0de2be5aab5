#pragma once

// Independent statements of the input and output syntax, for the fuzzers to hold the
// code under test against: a hand-written scanner for what is accepted, the C library
// for the values. Built without the fuzzer's coverage instrumentation, so that the
// oracles neither slow the search nor steer it.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace oracle {

struct Rejected {};
struct Overflow {};

// The integer a field text stands for, or nothing when it is no integer.
std::optional<std::int32_t> Integer(std::string_view text);

// The double a field text stands for, Rejected, or Overflow when the value fits the
// extended type but not a double.
std::variant<double, Rejected, Overflow> Decimal(std::string_view text, char separator);

// The two shapes of the general number format: "-12.5" and "-1.25E-7".
enum class GeneralShape { Fixed, Scientific, Neither };
GeneralShape ShapeOf(std::string_view text, char separator);

}  // namespace oracle
