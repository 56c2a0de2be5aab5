#pragma once

#include <string>
#include <string_view>

class TMethod;

// What every control, menu item and form of the layer shares: the `Sender` of the
// handlers, a class name, and the events a layout can bind to a handler by name.
class TObject {
public:
    virtual ~TObject() = default;

    // The class name the program knows it by ("TProgressBar").
    std::string ClassName() const;

    // The slot of the event `name` ("OnClick") and the parameter list its handlers
    // take ("TObject*"), or nullptr when this class raises no such event.
    virtual TMethod* EventSlot(std::string_view name, const char*& parameters);

    // Runs once the form holding this object has built its layout and bound its events.
    virtual void Loaded() {}
};
