#include "tapplication.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

#include "classicstyle.h"
#include "decimalseparator.h"
#include "exceptions.h"
#include "layoutfonts.h"
#include "messagebox.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv)
    : ownApplication_(std::make_unique<QApplication>(argc, argv)) {
    Start();
}

TApplication::TApplication() { Start(); }

void TApplication::Start() {
    Application = this;
    title_ = TitleOf(QCoreApplication::applicationFilePath().toStdString());
    QApplication::setStyle(new TClassicStyle);
    LoadLayoutFaces();
    ReadDecimalSeparator();
    // The main form's closing ends the loop, even while other forms are hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
}

TApplication::~TApplication() {
    qApp->removeEventFilter(this);
    forms_.clear();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {}

// The main form's icon, from its layout, is the program's icon in the taskbar.
void TApplication::BecomeMainForm(TForm* form) {
    mainForm_ = form;
    if (!form->windowIcon().isNull()) QApplication::setWindowIcon(form->windowIcon());
}

void TApplication::Run() {
    if (mainForm_ == nullptr) return;
    mainForm_->show();
    if (QWidget* first = mainForm_->FirstTabStop()) first->setFocus(Qt::OtherFocusReason);
    QApplication::exec();
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

std::string TApplication::TitleOf(const std::string& programFile) {
    QString name = QFileInfo(QString::fromStdString(programFile)).fileName();
    name = name.section(u'.', 0, 0);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name.toStdString();
}

void TApplication::ShowException(const std::exception& error) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    // The program's own errors carry their whole text, null characters included.
    const auto* own = dynamic_cast<const Exception*>(&error);
    std::string text = own != nullptr ? own->Message() : error.what();
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    ShowMessageBox({title_, text, TMessageIcon::Stop});
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
    return QObject::eventFilter(watched, event);
}
