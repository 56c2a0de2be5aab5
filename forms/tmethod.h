#pragma once

class TForm;

// A handler of a form, bound to an event of a control by the handler's name in the
// layout. Handlers are Q_INVOKABLE methods; they are run through the form's own
// moc-generated qt_metacall, so no frame of the Qt library lies between a handler and
// the code that called it.
class TMethod {
public:
    TMethod() = default;
    TMethod(TForm* form, int methodIndex) : form_(form), methodIndex_(methodIndex) {}

    explicit operator bool() const { return form_ != nullptr; }

    // Runs the handler from the program's own code (TButton::Click): its errors
    // propagate to the caller.
    template <class... Args>
    void Call(Args&... arguments) const {
        void* argv[] = {nullptr, static_cast<void*>(&arguments)...};
        Invoke(argv);
    }

    // Runs the handler for an event Qt delivered. This is where every error a handler
    // lets escape is caught and shown in the application's error dialog, before it can
    // reach a Qt frame. Returns false when the handler ended with an error.
    template <class... Args>
    bool Dispatch(Args&... arguments) const {
        void* argv[] = {nullptr, static_cast<void*>(&arguments)...};
        return DispatchArguments(argv);
    }

private:
    // `argv` as moc lays out a call: [0] the (unused) result, then one pointer to each
    // argument, of exactly the handler's parameter type.
    void Invoke(void** argv) const;
    bool DispatchArguments(void** argv) const noexcept;

    TForm* form_ = nullptr;
    int methodIndex_ = -1;
};
