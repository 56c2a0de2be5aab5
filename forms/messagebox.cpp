#include "messagebox.h"

#include <QMessageBox>
#include <QString>
#include <utility>

#include "tapplication.h"

namespace {

TMessageBoxAnswerer& Answerer() {
    static TMessageBoxAnswerer answerer;
    return answerer;
}

}  // namespace

void SetMessageBoxAnswerer(TMessageBoxAnswerer answerer) { Answerer() = std::move(answerer); }

void ShowMessageBox(const TMessageBoxRequest& request) {
    if (Answerer()) {
        Answerer()(request);
        return;
    }
    // Owned by no window, so it is centred on the screen; Qt's box wraps its text at
    // most half the screen wide, and its one button is both default and escape button.
    QMessageBox box(
        request.Icon == TMessageIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon,
        QString::fromStdString(request.Caption), QString::fromStdString(request.Text),
        QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowMessage(const std::string& text) {
    ShowMessageBox(
        {Application != nullptr ? Application->Title() : std::string(), text, TMessageIcon::None});
}
