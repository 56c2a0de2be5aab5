#pragma once

#include <QObject>
#include <string_view>

#include "tmethod.h"
#include "tobject.h"

class QAction;

// The program's side of a menu item of the layout (a QAction): the `Sender` of its
// handler. Owned by the action.
class TMenuItem : public QObject, public TObject {
    Q_OBJECT

public:
    // The item of `action`, made on first use.
    static TMenuItem* Of(QAction* action);

    TMethod OnClick;  // (TObject* Sender)

    TMethod* EventSlot(std::string_view name, const char*& parameters) override;

private:
    explicit TMenuItem(QAction* action);
};
