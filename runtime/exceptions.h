#pragma once

#include <exception>
#include <string>
#include <utility>

// The error kinds the program raises. Handlers never catch them: the application's
// event loop shows the message and goes on.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    // The whole text, even where it holds a null character.
    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that does not convert to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A floating-point fault: invalid operation, division by zero or overflow.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

// A fault's message with the point where it arose: "Floating point overflow at (x, y)".
inline std::string MessageAtPoint(const EMathError& fault, const std::string& x,
                                  const std::string& y) {
    return fault.Message() + " at (" + x + ", " + y + ")";
}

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

// A control property set to a value it cannot take.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};
