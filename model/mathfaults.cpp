/*
 * Turns a fault kind into its exception and appends the grid point to a message.
 */
#include "mathfaults.h"

void RaiseFloatFault(FloatFault fault) {
    switch (fault) {
        case FloatFault::InvalidOp:
            throw EInvalidOp();
        case FloatFault::ZeroDivide:
            throw EZeroDivide();
        // Leaves the switch so that the final throw ends every remaining path, as [[noreturn]]
        // requires.
        case FloatFault::Overflow:
            break;
    }
    throw EOverflow();
}

std::string MessageAtPoint(const std::string& message, const std::string& x, const std::string& y) {
    return message + " at (" + x + ", " + y + ")";
}

std::string MessageAtPoint(const std::string& message, GridPoint point) {
    return MessageAtPoint(message, std::to_string(point.x), std::to_string(point.y));
}
