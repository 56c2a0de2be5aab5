#pragma once

#include "mathfaults.h"

// The error kinds the program raises: the arithmetic's (Exception, EMathError and its
// three faults) and the run-time's own below. Handlers never catch them: the application's
// event loop shows the message and goes on.

// A text that does not convert to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A control property set to a value it cannot take.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};
