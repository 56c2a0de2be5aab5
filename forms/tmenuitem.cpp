/*
 * Gives a QAction a TObject side by attaching a child object that forwards its triggered signal to
 * OnClick.
 */
#include "tmenuitem.h"

#include <QAction>

TMenuItem::TMenuItem(QAction* action) : QObject(action) {
    connect(action, &QAction::triggered, this, [this] {
        TObject* sender = this;
        OnClick.Dispatch(sender);
    });
}

TMenuItem* TMenuItem::Of(QAction* action) {
    // Reusing the item keeps its bound handler and avoids a second connection.
    if (auto* item = action->findChild<TMenuItem*>(QString(), Qt::FindDirectChildrenOnly)) {
        return item;
    }
    return new TMenuItem(action);
}

TMethod* TMenuItem::EventSlot(std::string_view name, const char*& parameters) {
    if (name == "OnClick") {
        parameters = "TObject*";
        return &OnClick;
    }
    return TObject::EventSlot(name, parameters);
}
