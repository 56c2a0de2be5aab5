#pragma once

#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "extended.h"
#include "grid.h"

// The error kinds of the arithmetic, and how the series finds its faults: from the values
// of each step, not from the floating-point unit's status flags, which WebAssembly does not
// have. A step faults as the processor's flags would say:
// - invalid operation: a NaN from operands that are not NaN (0 / 0, inf - inf, 0 * inf,
//   the sine of an infinity);
// - division by zero: an infinity from a finite dividend and a zero divisor;
// - overflow: any other infinity from finite operands, a store to double included.
// A NaN or an infinity that an operand brought along is no new fault. Underflow, denormal
// operands and inexact results are not faults.

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    // The whole text, even where it holds a null character.
    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A floating-point fault: invalid operation, division by zero or overflow.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

enum class FloatFault { InvalidOp, ZeroDivide, Overflow };

// A fault's message with the point where it arose: "Floating point overflow at (x, y)".
std::string MessageAtPoint(const std::string& message, const std::string& x, const std::string& y);
std::string MessageAtPoint(const std::string& message, GridPoint point);

[[noreturn]] void RaiseFloatFault(FloatFault fault);

// The checks of one step's result. Each returns the result when the step did not fault.
// A finite result is never a fault, so the common case costs one test.
inline Extended CheckedStep(Extended result, Extended a, Extended b) {
    if (IsFinite(result)) return result;
    if (IsNaN(result)) {
        if (!IsNaN(a) && !IsNaN(b)) RaiseFloatFault(FloatFault::InvalidOp);
    } else if (IsFinite(a) && IsFinite(b)) {
        RaiseFloatFault(FloatFault::Overflow);
    }
    return result;
}

inline Extended CheckedStep(Extended result, Extended operand) {
    return CheckedStep(result, operand, 0);
}

inline Extended CheckedQuotient(Extended result, Extended dividend, Extended divisor) {
    if (IsInf(result) && IsFinite(dividend) && divisor == 0) {
        RaiseFloatFault(FloatFault::ZeroDivide);
    }
    return CheckedStep(result, dividend, divisor);
}

// A finite value rounded to a double that cannot hold it comes out infinite: the overflow
// of a store to double, or of a step done in double.
inline double OverflowChecked(double rounded, bool valueIsFinite) {
    if (std::isinf(rounded) && valueIsFinite) RaiseFloatFault(FloatFault::Overflow);
    return rounded;
}

// Rounds to double as a store does; a finite value beyond the range of a double is an
// overflow.
inline double CheckedToDouble(Extended value) {
    return OverflowChecked(ToDouble(value), IsFinite(value));
}

// a - b in double, rounded once; the exact difference of finite doubles is finite, so an
// infinite one is an overflow.
inline double CheckedDifference(double a, double b) {
    return OverflowChecked(a - b, std::isfinite(a) && std::isfinite(b));
}
