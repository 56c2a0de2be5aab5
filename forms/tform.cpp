/*
 * Turns a loaded layout into a working window and runs it modally. Loaded drives the setup: it
 * binds the event names to the form's methods, lets the children finish, then adds the scroll
 * area, sizes the window and runs OnCreate. The order matters, because later steps measure what
 * earlier ones have set. ShowModal runs a nested event loop, which SetModalResult and closeEvent
 * end through the shared modalLoop_ and modalResult_.
 */
#include "tform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <stdexcept>
#include <string>

#include "layoutfonts.h"
#include "tapplication.h"
#include "tcolor.h"
#include "tmenuitem.h"

namespace {

constexpr std::string_view kEventPrefix = "On";

std::string Describe(const QObject* object) {
    const QString name = object->objectName();
    return name.isEmpty() ? std::string(object->metaObject()->className()) : name.toStdString();
}

// Menus keep the colours and font of the user's scheme, not the form's.
void UseSchemeLook(QWidget* widget) {
    UsePlatformColours(*widget);
    // A font built from a family and a size counts these as set explicitly, so the widget does not
    // inherit them from the form.
    const QFont scheme = QApplication::font(widget);
    widget->setFont(QFont(scheme.family(), scheme.pointSize()));
}

// The fallback applies only when the property is absent; a stored 0 is used as 0.
int IntProperty(const QObject* object, const char* name, int otherwise) {
    const QVariant value = object->property(name);
    return value.isValid() ? value.toInt() : otherwise;
}

}  // namespace

TForm::TForm(QWidget* parent) : QMainWindow(parent) {}

TMethod* TForm::EventSlot(std::string_view name, const char*& parameters) {
    if (name == "OnCreate") {
        parameters = "TObject*";
        return &OnCreate;
    }
    return TObject::EventSlot(name, parameters);
}

void TForm::Loaded() {
    BindEvents();
    // Before the captions size themselves to their text.
    UseScreenFonts(*this);
    for (QObject* child : findChildren<QObject*>()) {
        if (auto* object = dynamic_cast<TObject*>(child)) object->Loaded();
    }
    // The menu needs its final font before PlaceWindow measures its height.
    if (QWidget* menu = menuWidget()) UseSchemeLook(menu);
    // Comes after the children's Loaded, since labels resize themselves there and the scroll range
    // is taken from the children's rectangle.
    EnableAutoScroll();
    PlaceWindow();
    TObject* sender = this;
    OnCreate.Dispatch(sender);
}

void TForm::BindEvents() {
    BindEvents(this, this);
    for (QObject* child : findChildren<QObject*>()) {
        // A QAction is no TObject, so its events live in the TMenuItem attached to it. The list
        // was taken beforehand, so items created here are not visited.
        if (auto* action = qobject_cast<QAction*>(child)) {
            BindEvents(action, TMenuItem::Of(action));
        } else {
            BindEvents(child, dynamic_cast<TObject*>(child));
        }
    }
}

void TForm::BindEvents(QObject* holder, TObject* target) {
    // Every dynamic property starting with "On" is taken for an event, so a layout cannot store
    // other data under such a name. A holder without a TObject side fails on the first one.
    for (const QByteArray& property : holder->dynamicPropertyNames()) {
        const std::string_view event(property.constData(), property.size());
        if (!event.starts_with(kEventPrefix)) continue;
        const QByteArray handler = holder->property(property).toString().toUtf8();
        const char* parameters = nullptr;
        TMethod* slot = target != nullptr ? target->EventSlot(event, parameters) : nullptr;
        if (slot == nullptr) {
            throw std::logic_error(Describe(this) + ": " + Describe(holder) + " has no event " +
                                   std::string(event));
        }
        // "OnClick" = "Button1Click" becomes "Button1Click(TObject*)". Normalizing gives it the
        // spelling moc stores, which indexOfMethod compares literally.
        const QByteArray signature =
            QMetaObject::normalizedSignature(handler + "(" + parameters + ")");
        // metaObject() is virtual, so handlers declared in a derived form are found, and the index
        // counts inherited methods too, as qt_metacall expects.
        const int index = metaObject()->indexOfMethod(signature.constData());
        if (index < 0) {
            throw std::logic_error(Describe(this) + ": " + Describe(holder) + "." +
                                   std::string(event) + " names " + signature.toStdString() +
                                   ", which " + metaObject()->className() + " does not have");
        }
        *slot = TMethod(this, index);
    }
}

void TForm::EnableAutoScroll() {
    const QVariant autoScroll = property("AutoScroll");
    if ((autoScroll.isValid() && !autoScroll.toBool()) || centralWidget() == nullptr) return;
    // Taking the widget out hands its ownership over; setWidget below passes it to the scroller.
    QWidget* client = takeCentralWidget();
    // The scroll range covers the controls, as they were laid out.
    const QRect controls = client->childrenRect();
    // The offset counts too: controls starting at x = 8 and 300 wide need 308. The client still
    // grows with the window, but below this size the scroll bars appear.
    client->setMinimumSize(controls.x() + controls.width(), controls.y() + controls.height());
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setWidget(client);
    setCentralWidget(scroller);
}

void TForm::PlaceWindow() {
    const int clientWidth = IntProperty(this, "ClientWidth", width());
    int menuHeight = 0;
    if (QWidget* menu = menuWidget()) {
        // As the window's layout will size it.
        menuHeight = menu->heightForWidth(clientWidth);
        if (menuHeight <= 0) menuHeight = menu->sizeHint().height();
    }
    // A ClientHeight of 400 under a menu 22 high gives a window height of 422. Without a stored
    // value the menu's height cancels out and the present height stays.
    resize(clientWidth, IntProperty(this, "ClientHeight", height() - menuHeight) + menuHeight);
    move(IntProperty(this, "Left", x()), IntProperty(this, "Top", y()));
    if (property("BorderStyle").toString() == "bsDialog") {
        // A fixed dialog frame: a close box only, no caption icon, not resizable.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        // Must follow the resize above, because it freezes whatever size the window has now.
        setFixedSize(size());
    }
}

QWidget* TForm::FirstTabStop() const {
    // The focus chain is a ring, so coming back to the form means that no widget qualified.
    for (QWidget* widget = nextInFocusChain(); widget != this;
         widget = widget->nextInFocusChain()) {
        // isVisibleTo asks whether the widget would show along with the form, so the answer holds
        // while the form is still hidden.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
            widget->isVisibleTo(this) && isAncestorOf(widget)) {
            return widget;
        }
    }
    return nullptr;
}

int TForm::ShowModal() {
    // Clears the result of an earlier run, which would otherwise keep the loop from starting.
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    CentreOnFirstShow();
    show();
    raise();
    activateWindow();
    if (QWidget* first = FirstTabStop()) first->setFocus(Qt::ActiveWindowFocusReason);
    QEventLoop loop;
    modalLoop_ = &loop;
    // A handler run while the form was being shown may already have set a result. Its quit() came
    // before exec() and would be lost, so the loop must not start then.
    if (modalResult_ == mrNone) loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    // Qt applies a change of modality only to a hidden window, so hiding comes first.
    hide();
    setWindowModality(Qt::NonModal);
    if (Application != nullptr && Application->MainForm() != nullptr) {
        Application->MainForm()->activateWindow();
    }
    return modalResult_;
}

// With no modal loop running this only stores the value, and the next ShowModal resets it.
void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (result != mrNone && modalLoop_ != nullptr) modalLoop_->quit();
}

void TForm::Close() { close(); }

void TForm::CentreOnFirstShow() {
    if (shown_) return;
    // Set before the checks below, so a later call leaves the window where it is whatever the
    // first one did.
    shown_ = true;
    if (property("Position").toString() != "poScreenCenter") return;
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TForm::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // A refused close leaves the loop running. ShowModal's own hide() sends no close event, so it
    // cannot overwrite the result with mrCancel.
    if (event->isAccepted() && modalLoop_ != nullptr) SetModalResult(mrCancel);
    if (event->isAccepted() && Application != nullptr && Application->MainForm() == this) {
        QCoreApplication::quit();
    }
}
