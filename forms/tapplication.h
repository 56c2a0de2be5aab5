#pragma once

#include <QObject>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tform.h"
#include "tobject.h"

class QApplication;

// The program's application object: creates the forms, runs the event loop and shows
// every error a handler lets escape.
class TApplication : public QObject, public TObject {
    Q_OBJECT

public:
    // Starts Qt for the program.
    TApplication(int& argc, char** argv);
    // Works on the QApplication that already exists (tests).
    TApplication();
    ~TApplication() override;

    void Initialize();

    // Creates a form from its layout and keeps it until the application ends. The
    // reference is set before the form's OnCreate runs. The first form created is the
    // main form; later ones stay hidden until the program shows them.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference) {
        auto form = std::make_unique<TFormClass>();
        reference = form.get();
        if (mainForm_ == nullptr) BecomeMainForm(form.get());
        forms_.push_back(std::move(form));
        reference->Loaded();
    }

    // Shows the main form with the focus on its first tab stop and runs the event loop
    // until the main form closes.
    void Run();

    // Dispatches the events already queued, then returns.
    void ProcessMessages();

    TForm* MainForm() const { return mainForm_; }

    // The program file's name without its folder, cut at its first ".", every character
    // after the first in lower case.
    const std::string& Title() const { return title_; }
    static std::string TitleOf(const std::string& programFile);

    // The error dialog: mouse capture released, the message with a full stop added when
    // its last character sorts after "." in byte order, the title as caption, the stop
    // icon and one OK button, modal.
    void ShowException(const std::exception& error);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Start();
    void BecomeMainForm(TForm* form);

    std::unique_ptr<QApplication> ownApplication_;  // destroyed after the forms
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    std::string title_;
};

extern TApplication* Application;
