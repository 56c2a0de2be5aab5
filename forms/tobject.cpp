#include "tobject.h"

#include <QMetaObject>
#include <QObject>

std::string TObject::ClassName() const {
    // Every class of the layer is also a QObject whose moc data carries its name.
    if (const auto* object = dynamic_cast<const QObject*>(this)) {
        return object->metaObject()->className();
    }
    return "TObject";
}

TMethod* TObject::EventSlot(std::string_view, const char*&) { return nullptr; }
