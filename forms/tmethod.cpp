/*
 * Runs a form's handler by its method index and, for events from Qt, turns an escaping exception
 * into an error dialog and a false result.
 */
#include "tmethod.h"

#include <exception>
#include <stdexcept>

#include "tapplication.h"
#include "tform.h"

void TMethod::Invoke(void** argv) const {
    // An unbound event does nothing and counts as success in DispatchArguments.
    if (form_ != nullptr) form_->qt_metacall(QMetaObject::InvokeMetaMethod, methodIndex_, argv);
}

bool TMethod::DispatchArguments(void** argv) const noexcept {
    try {
        Invoke(argv);
        return true;
    } catch (const std::exception& error) {
        Application->ShowException(error);
    } catch (...) {
        Application->ShowException(std::runtime_error("Unknown error"));
    }
    return false;
}
