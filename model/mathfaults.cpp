#include "mathfaults.h"

void RaiseFloatFault(FloatFault fault) {
    switch (fault) {
        case FloatFault::InvalidOp:
            throw EInvalidOp();
        case FloatFault::ZeroDivide:
            throw EZeroDivide();
        case FloatFault::Overflow:
            break;
    }
    throw EOverflow();
}
