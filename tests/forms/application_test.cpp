/*
 * Drives the application object and a test form with Qt events and checks what the user would get:
 * title, error boxes, mouse capture, modal results and bound handlers. The fixture supplies the
 * form, the application and a recorder that lists message boxes in boxes.shown. An error case
 * stores an exception in the form, sends a click or move whose handler throws it, then reads the
 * recorded box. The stored exception stays set until the case clears it. The binding cases work
 * without the fixture and call Loaded() on forms that were given unusable handler names.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <string>

#include "decimalseparator.h"
#include "exceptions.h"
#include "messageboxrecorder.h"
#include "tapplication.h"
#include "testform.h"

namespace {

struct TitleCase {
    const char* name;
    std::string programFile;
    std::string title;
};

class TitleRule : public testing::TestWithParam<TitleCase> {};

// The folder has to go before the cut at the dot: "/opt/a.b/Prog.Name.exe" becomes "Prog.Name.exe"
// and then "Prog", while cutting first would stop inside "a.b". Lower-casing skips the first
// character, so "QUAVELIN" gives "Quavelin" but "mIXED" gives "mixed". A name that starts with its
// dot leaves nothing, and the title is empty.
TEST_P(TitleRule, NameWithoutFolderCutAtFirstDotRestInLowerCase) {
    EXPECT_EQ(TApplication::TitleOf(GetParam().programFile), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramFiles, TitleRule,
    testing::Values(TitleCase{"Plain", "/work/build/quavelin", "quavelin"},
                    TitleCase{"UpperCaseWithExtension", "C:/APPS/QUAVELIN.EXE", "Quavelin"},
                    TitleCase{"CutAtFirstDot", "/opt/a.b/Prog.Name.exe", "Prog"},
                    TitleCase{"FirstCharacterKept", "mIXED", "mixed"},
                    TitleCase{"NonAscii", "/usr/bin/ÉCOLE", "École"},
                    TitleCase{"LeadingDot", "/home/u/.hidden", ""}, TitleCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

using ApplicationTest = TestFormTest;

TEST_F(ApplicationTest, LoadingBindsEventsThenRunsOnCreateOnce) {
    EXPECT_EQ(form->creations, 1);
    EXPECT_EQ(application.MainForm(), form);
    EXPECT_EQ(form->changes, 0) << "texts set while loading are no change";
    EXPECT_EQ(form->FirstTabStop(), form->Button);
}

TEST_F(ApplicationTest, AnErrorEscapingAHandlerIsShownWithItsFullStopAndTheLoopGoesOn) {
    form->error = std::make_exception_ptr(EOverflow());
    QTest::mouseClick(form->Button, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, "Floating point overflow.");
    EXPECT_EQ(boxes.shown[0].Caption, application.Title());
    EXPECT_EQ(boxes.shown[0].Icon, TMessageIcon::Stop);

    // With the error cleared the same button must work again. The count of two senders includes
    // the click that failed, so the handler notes its sender before it throws.
    form->error = nullptr;
    QTest::mouseClick(form->Button, Qt::LeftButton);
    EXPECT_EQ(form->senders.size(), 2u);
    EXPECT_EQ(form->senders.back(), static_cast<TObject*>(form->Button));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// The rule compares the last byte with the dot, 0x2E. A bracket (0x29) and a dash (0x2D) sort
// before it and stay bare, as does a dot itself, while '9' (0x39) and letters get the full stop.
// An empty message has no last byte to look at and stays empty.
TEST_F(ApplicationTest, FullStopOnlyAfterALastByteSortingAfterTheDot) {
    const std::pair<std::string, std::string> cases[] = {
        {"Floating point division by zero", "Floating point division by zero."},
        {"'1 5' is not a valid integer value", "'1 5' is not a valid integer value."},
        {"ends with a dot.", "ends with a dot."},
        {"ends with a bracket)", "ends with a bracket)"},
        {"ends with a dash-", "ends with a dash-"},
        {"value 9", "value 9."},
        {"tensão", "tensão."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) {
        application.ShowException(Exception(message));
        // Stops the case before back() is called on an empty list, which would be undefined. The
        // boxes pile up over the loop, so the last one belongs to the current message.
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown.back().Text, shown);
    }
}

TEST_F(ApplicationTest, OtherStandardErrorsAreShownTheSameWay) {
    form->error = std::make_exception_ptr(std::out_of_range("index out of range"));
    QTest::mouseClick(form->Button, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, "index out of range.");
}

TEST_F(ApplicationTest, TheErrorDialogReleasesTheMouseCapture) {
    // Qt lets a widget grab the mouse only while it is visible, so the form has to be shown first.
    form->show();
    form->Box->grabMouse();
    ASSERT_EQ(QWidget::mouseGrabber(), form->Box);
    application.ShowException(Exception("x"));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// A probe that faults while the mouse is held down and dragged far outside the box:
// the capture the press took is what the error dialog has to cancel.
TEST_F(ApplicationTest, APressInAPaintBoxCapturesTheMouseUntilReleasedOrAnErrorIsShown) {
    form->show();
    QTest::mousePress(form->Box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QWidget::mouseGrabber(), form->Box);
    // X of -40 lies left of the box. Such a move still reaches the handler in the box's own
    // coordinates, hence the negative value checked below.
    QTest::mouseMove(form->Box, QPoint(-40, 60));
    QTest::mouseRelease(form->Box, Qt::LeftButton, {}, QPoint(-40, 60));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ASSERT_FALSE(form->moves.empty());
    EXPECT_EQ(form->moves.back().X, -40);
    EXPECT_EQ(form->moves.back().Shift, ssLeft) << "moves are reported while captured";

    QTest::mousePress(form->Box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(QWidget::mouseGrabber(), form->Box);
    // Set after the press, so that the capture is already held when the handler fails.
    form->moveError = std::make_exception_ptr(EOverflow());
    QTest::mouseMove(form->Box, QPoint(-5000, 60));
    // Cleared before the next move, which would otherwise throw again and add a second box.
    form->moveError = nullptr;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, "Floating point overflow.");
    // The failing move is in the list as well: the handler records the position before it throws.
    EXPECT_EQ(form->moves.back().X, -5000);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the error dialog cancelled the capture";
    QTest::mouseMove(form->Box, QPoint(-30, 60));
    EXPECT_EQ(form->moves.back().X, -30) << "the held mouse is still reported";
    QTest::mouseRelease(form->Box, Qt::LeftButton, {}, QPoint(-30, 60));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// A mouse click reaches the handler through event delivery, where an escaping error ends in a box.
// Click() is a plain call, so the same error travels up to the code that made it and no box
// appears.
TEST_F(ApplicationTest, ClickFromCodeLeavesTheErrorToItsCaller) {
    form->error = std::make_exception_ptr(EZeroDivide());
    EXPECT_THROW(form->Button->Click(), EZeroDivide);
    EXPECT_TRUE(boxes.shown.empty());
}

// The text ends in a letter, which ShowException would have followed with a full stop. Finding it
// unchanged shows that the two paths differ.
TEST_F(ApplicationTest, ShowMessageCaptionsWithTheTitleAndAddsNoFullStop) {
    ShowMessage("Valores imcompletos");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Caption, application.Title());
    EXPECT_EQ(boxes.shown[0].Text, "Valores imcompletos");
    EXPECT_EQ(boxes.shown[0].Icon, TMessageIcon::None);
}

TEST_F(ApplicationTest, ProcessMessagesDispatchesWhatIsQueued) {
    bool ran = false;
    // A queued call is only posted to the event queue, so ran stays false until something
    // dispatches events. That must happen before the test returns, because the lambda refers to a
    // local variable.
    QMetaObject::invokeMethod(
        form, [&ran] { ran = true; }, Qt::QueuedConnection);
    application.ProcessMessages();
    EXPECT_TRUE(ran);
}

TEST_F(ApplicationTest, ASettingsChangeReadsTheDecimalSeparatorAgain) {
    // A marker that differs from the separator expected from the settings, so a value left unread
    // would be noticed.
    SetDecimalSeparator('#');
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    // Kept aside before the direct read below, which supplies the value to compare with. Reading
    // in the other order would hide an event that changed nothing.
    const char reread = DecimalSeparator();
    ReadDecimalSeparator();
    EXPECT_EQ(reread, DecimalSeparator());
    EXPECT_NE(reread, '#');
}

TEST_F(ApplicationTest, ShowModalRunsUntilAButtonSetsTheResultOrTheFormCloses) {
    TTestForm* dialog = nullptr;
    application.CreateForm(dialog);
    EXPECT_FALSE(dialog->isVisible()) << "later forms stay hidden";
    dialog->setProperty("Position", "poScreenCenter");
    dialog->Button->SetModalResult(mrOk);

    bool modalWhileShown = false;
    // ShowModal() blocks, so the click has to be queued beforehand and runs inside the modal loop.
    // The state is noted before the click because the click ends that loop.
    QTimer::singleShot(0, dialog, [&] {
        modalWhileShown = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
        dialog->Button->click();
    });
    // A test that fails here ends instead of waiting for a person.
    QTimer::singleShot(5000, dialog, [&] { dialog->SetModalResult(-1); });
    // The fallback result -1 differs from mrOk, so a run ended by the timer fails here.
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(modalWhileShown);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->senders.size(), 1u) << "the button's handler ran too";
    // Within the frame the platform adds once the window is shown.
    EXPECT_LE((dialog->frameGeometry().center() - dialog->screen()->availableGeometry().center())
                  .manhattanLength(),
              4);

    // Moves the dialog off centre, so that centring it again would show in its position. The
    // second run must also end in mrCancel, which proves that mrOk from the first run does not
    // linger.
    dialog->move(10, 20);
    QTimer::singleShot(0, dialog, [&] { dialog->Close(); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(dialog->pos(), QPoint(10, 20)) << "centred only the first time";
}

// A form whose layout names a handler it lacks must not come up half bound.
class TMisboundForm : public TTestForm {
public:
    explicit TMisboundForm(const char* event, const char* handler) {
        // Records the binding as a property of the button, the way a layout would. Nothing is
        // looked up yet; the error comes from Loaded(), which therefore has to run after this
        // constructor.
        Button->setProperty(event, handler);
    }
};

TEST(FormBinding, AMissingHandlerOrEventIsALoudErrorAtCreation) {
    TApplication application;
    TMisboundForm misnamed("OnClick", "ButtonClik");
    try {
        misnamed.Loaded();
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        // The message has to hold the handler's name with its parameter list, since the same name
        // with other parameters does not count as a match.
        EXPECT_NE(std::string(error.what()).find("ButtonClik(TObject*)"), std::string::npos)
            << error.what();
    }
    // Three faults are covered: a misspelt handler above, here an event that the button cannot
    // bind, and below a handler whose parameters do not fit OnClick.
    TMisboundForm noSuchEvent("OnMouseMove", "BoxMouseMove");
    EXPECT_THROW(noSuchEvent.Loaded(), std::logic_error);
    TMisboundForm wrongParameters("OnClick", "EditKeyPress");
    EXPECT_THROW(wrongParameters.Loaded(), std::logic_error);
}

}  // namespace
