/*
 * Checks how the form's controls treat input and drawing: which characters a key event types into
 * an edit, when change events fire, how a progress bar limits its updates, and what a paint box
 * keeps. A typed character passes from the key event through TypedCharacters() to the OnKeyPress
 * handler, whose answer is inserted, replaced or dropped. The fixture's form records the calls in
 * keys, changes, senders and moves, and its replaceKey function decides that answer. Its edit
 * starts with the text "1" and holds three characters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "exceptions.h"
#include "messageboxrecorder.h"
#include "tapplication.h"
#include "testform.h"
#include "tlabel.h"
#include "tprogressbar.h"
#include "tshape.h"
#include "tstatictext.h"

namespace {

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::u32string typed;
};

// Lets GoogleTest print a failing case by name instead of dumping its bytes. It is found through
// the argument's type, so it has to stay in the same namespace as KeyCase.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class TypedCharacter : public testing::TestWithParam<KeyCase> {};

TEST_P(TypedCharacter, IsTheCharacterTheFieldTypes) {
    const KeyCase& c = GetParam();
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    EXPECT_EQ(TEdit::TypedCharacters(event), c.typed);
}

// Neither the key nor its text decides alone. Ctrl+Backspace carries no text yet types 0x7F, while
// Delete carries 0x7F and types nothing. A Ctrl+letter gives the letter's place in the alphabet: V
// is the 22nd, hence 0x16. When several characters arrive together the control characters among
// them are dropped, so "5\x01\x7fz" leaves "5z". The z also ends the hex escape; a letter from a
// to f there would be read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedCharacter,
    testing::Values(KeyCase{"Digit", Qt::Key_5, Qt::NoModifier, "5", U"5"},
                    KeyCase{"KeypadDigit", Qt::Key_7, Qt::KeypadModifier, "7", U"7"},
                    KeyCase{"Blank", Qt::Key_Space, Qt::NoModifier, " ", U" "},
                    KeyCase{"Minus", Qt::Key_Minus, Qt::NoModifier, "-", U"-"},
                    KeyCase{"NonAscii", Qt::Key_Eacute, Qt::NoModifier, "é", U"é"},
                    KeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", U"\b"},
                    KeyCase{"CtrlBackspace", Qt::Key_Backspace, Qt::ControlModifier, "", U"\x7F"},
                    KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, "\r", U"\r"},
                    KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "\r", U"\r"},
                    KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", U"\x1B"},
                    KeyCase{"CtrlV", Qt::Key_V, Qt::ControlModifier, "\x16", U"\x16"},
                    KeyCase{"CtrlA", Qt::Key_A, Qt::ControlModifier, "\x01", U"\x01"},
                    KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", U""},
                    KeyCase{"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", U""},
                    KeyCase{"Left", Qt::Key_Left, Qt::NoModifier, "", U""},
                    KeyCase{"Home", Qt::Key_Home, Qt::NoModifier, "", U""},
                    KeyCase{"F1", Qt::Key_F1, Qt::NoModifier, "", U""},
                    KeyCase{"Compressed", Qt::Key_Minus, Qt::NoModifier, "-a2", U"-a2"},
                    KeyCase{"ControlsAmongThem", Qt::Key_unknown, Qt::NoModifier, "5\x01\x7fz",
                            U"5z"},
                    KeyCase{"ShiftInsertPaste", Qt::Key_Insert, Qt::ShiftModifier, "", U""}),
    [](const auto& info) { return std::string(info.param.name); });

using ControlsTest = TestFormTest;

TEST_F(ControlsTest, TypedCharactersPassThroughOnKeyPressWhichCanReplaceOrDiscardThem) {
    TEdit& edit = *form->Edit;
    edit.setCursorPosition(1);
    QTest::keyClick(&edit, Qt::Key_2);
    EXPECT_EQ(edit.Text(), "12");
    ASSERT_EQ(form->keys.size(), 1u);
    EXPECT_EQ(form->keys[0], U'2');

    // The returned character is the one inserted, and a zero discards the key.
    form->replaceKey = [](char32_t key) { return key == U'a' ? U'x' : U'\0'; };
    QTest::keyClick(&edit, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(edit.Text(), "12x");

    // With the cursor at the end a Backspace that got through would remove the x.
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.Text(), "12x") << "a discarded Backspace does nothing";
    // From the start, Delete removes the "1". The last recorded key is still the Backspace, so
    // Delete went past the handler.
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.Text(), "2x") << "Delete is no typed character";
    EXPECT_EQ(form->keys.back(), U'\b');
}

// Key compression, some layouts and input methods hand over several characters in one
// key event; each is a typed character of its own.
TEST_F(ControlsTest, EachCharacterOfAMultiCharacterKeyPassesOnKeyPressInTurn) {
    TEdit& edit = *form->Edit;
    const auto type = [&edit](const QString& text) {
        // With an unknown key code the text alone determines what is typed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &press);
    };
    // Lets digits through and nothing else. Of "-a2" all three characters reach the handler, but
    // just the 2 is added to the "1".
    form->replaceKey = [](char32_t key) { return key >= U'0' && key <= U'9' ? key : U'\0'; };
    edit.end(false);
    type("-a2");
    EXPECT_EQ(edit.Text(), "12");
    EXPECT_EQ(std::u32string(form->keys.begin(), form->keys.end()), U"-a2");
    // The field holds "12" and has room for one more, so the 3 goes in and the 4 and 5 do not.
    type("345");
    EXPECT_EQ(edit.Text(), "123") << "the field's limit holds";

    form->replaceKey = [](char32_t key) { return key == U'a' ? U'x' : key; };
    edit.SetText("");
    type("9a");
    EXPECT_EQ(edit.Text(), "9x");

    // The 5 is inserted before the b throws, and the 6 is not tried afterwards. The key as a whole
    // yields one box.
    form->replaceKey = [](char32_t key) -> char32_t {
        if (key == U'b') throw EConvertError("no");
        return key;
    };
    edit.SetText("");
    type("5b6");
    EXPECT_EQ(edit.Text(), "5") << "an error drops its character and the rest of the key";
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// keyClick() sends a press and a release. Three senders for three keys show that the two halves do
// not both fire the handler.
TEST_F(ControlsTest, EnterAndSpacePressAFocusedButton) {
    QTest::keyClick(form->Button, Qt::Key_Return);
    QTest::keyClick(form->Button, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(form->Button, Qt::Key_Space);
    EXPECT_EQ(form->senders.size(), 3u);
}

TEST_F(ControlsTest, OnChangeFollowsEveryChangeAfterLoading) {
    EXPECT_EQ(form->changes, 0);
    QTest::keyClick(form->Edit, Qt::Key_4);
    EXPECT_EQ(form->changes, 1);
    form->Edit->SetText("7");
    EXPECT_EQ(form->changes, 2);
    QApplication::clipboard()->setText("-5123");
    // Selected first, so the paste replaces the "7". It counts as one change although several
    // characters arrive.
    form->Edit->selectAll();
    form->Edit->paste();
    EXPECT_EQ(form->Edit->Text(), "-51") << "pasting is unfiltered, cut to the limit";
    EXPECT_EQ(form->changes, 3);
}

TEST_F(ControlsTest, AnErrorInOnKeyPressDropsTheCharacter) {
    // The return type has to be written out: a lambda that does nothing but throw would be deduced
    // to return void.
    form->replaceKey = [](char32_t) -> char32_t { throw EConvertError("no"); };
    QTest::keyClick(form->Edit, Qt::Key_8);
    EXPECT_EQ(form->Edit->Text(), "1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, "no.");
}

TEST(ProgressBar, RefusesAMaximumBelowItsMinimumByClassName) {
    TProgressBar bar;
    try {
        bar.SetMax(-16);
        FAIL() << "no error";
    } catch (const EInvalidOperation& error) {
        EXPECT_STREQ(error.what(), "TProgressBar property out of range");
    }
    // A refused maximum leaves the old one in place.
    EXPECT_EQ(bar.Max(), 100);
    // Zero is accepted although it leaves no range. Qt shows a bar whose minimum and maximum are
    // both 0 as busy, so the widget's own range must differ from what Max() reports.
    bar.SetMax(0);
    EXPECT_EQ(bar.Max(), 0);
    EXPECT_NE(bar.minimum(), bar.maximum()) << "an empty range is an empty bar, not a busy one";
    EXPECT_EQ(bar.value(), bar.minimum());
}

TEST(ProgressBar, SteppingPastTheMaximumKeepsTheBarFull) {
    TProgressBar bar;
    EXPECT_EQ(bar.Step(), 1);
    bar.SetMax(1'000'000);
    bar.SetPosition(999'999);
    bar.StepIt();
    EXPECT_EQ(bar.Position(), 1'000'000);
    bar.StepIt();
    EXPECT_EQ(bar.Position(), 1'000'000);
    EXPECT_EQ(bar.value(), bar.maximum());
    // Lowering the maximum pulls the position down with it, here from 1,000,000 to 10.
    bar.SetMax(10);
    EXPECT_EQ(bar.Position(), 10);
}

// Pushing every step to Qt costs it text, locale and font work each time; a long map
// would spend most of its time there.
TEST(ProgressBar, StepsReachTheWidgetWheneverItsFillWouldChangeAndNoMoreOften) {
    TProgressBar bar;
    bar.resize(200, 20);
    bar.SetMax(1'000'000);
    int pushes = 0;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&pushes] { ++pushes; });
    std::int64_t widestLag = 0;
    // Stops one step short of the maximum, because reaching it updates the widget at once and
    // would hide a lag.
    for (int i = 0; i < 999'999; ++i) {
        bar.StepIt();
        // The lag is the number of steps counted by the bar but not yet passed on to the widget.
        widestLag = std::max<std::int64_t>(widestLag, std::int64_t{bar.Position()} - bar.value());
    }
    EXPECT_EQ(bar.Position(), 999'999);
    // At 200 pixels for 1,000,000 steps one pixel stands for 5,000 steps, so the lag has to stay
    // below that. The next check bounds the cost: at most 201 updates for 999,999 steps.
    EXPECT_LT(widestLag * bar.width(), bar.Max()) << "the shown fill lags by under a pixel";
    EXPECT_LE(pushes, bar.width() + 1);
    // Passes on the steps still held back, however few they are.
    bar.Flush();
    EXPECT_EQ(bar.value(), 999'999);

    bar.StepIt();
    EXPECT_EQ(bar.value(), 1'000'000) << "a full bar is shown at once";
    bar.SetPosition(3);
    EXPECT_EQ(bar.value(), 3) << "a position set from code is shown at once";
    // A single step is far less than a pixel and could be held back. Changing the maximum has to
    // bring the widget up to date, so it shows 4 with the new range.
    bar.StepIt();
    bar.SetMax(2'000'000);
    EXPECT_EQ(bar.value(), 4);
    EXPECT_EQ(bar.maximum(), 2'000'000);
}

TEST_F(ControlsTest, PaintBoxKeepsItsPixelsClippedAndForgetsThemOnRefresh) {
    // The box is 20 by 10 pixels, so (19, 9) is its last pixel and (20, 0) is just outside. Writes
    // outside are ignored, and reading there gives clNone, the same as a pixel inside that was not
    // drawn.
    TCanvas& canvas = *form->Box->Canvas();
    canvas.SetPixel(0, 0, clTeal);
    canvas.SetPixel(19, 9, clFuchsia);
    canvas.SetPixel(20, 0, clRed);
    canvas.SetPixel(-1, 5, clRed);
    EXPECT_EQ(canvas.Pixel(0, 0), clTeal);
    EXPECT_EQ(canvas.Pixel(19, 9), clFuchsia);
    EXPECT_EQ(canvas.Pixel(20, 0), clNone);
    EXPECT_EQ(canvas.Pixel(5, 5), clNone);

    // Rendering the box shows that the kept pixels are painted, not merely stored.
    const QImage shown = form->Box->grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(0, 128, 128));

    form->Box->Refresh();
    EXPECT_EQ(canvas.Pixel(0, 0), clNone);
}

TEST_F(ControlsTest, PaintBoxReportsMovesInItsOwnCoordinatesAlsoOutsideIt) {
    form->show();
    const QPoint places[] = {{3, 4}, {-7, 25}};
    for (const QPoint place : places) {
        // Built by hand to state the held button and the modifier directly. NoButton is right for
        // the button that caused the event, since a move has none.
        QMouseEvent move(QEvent::MouseMove, place, form->Box->mapToGlobal(place), Qt::NoButton,
                         Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(form->Box, &move);
    }
    ASSERT_EQ(form->moves.size(), 2u);
    EXPECT_EQ(form->moves[0].X, 3);
    EXPECT_EQ(form->moves[0].Y, 4);
    EXPECT_EQ(form->moves[1].X, -7);
    EXPECT_EQ(form->moves[1].Y, 25);
    EXPECT_EQ(form->moves[1].Shift, ssShift | ssLeft);
    // Checked separately because events sent directly arrive in any case. Without tracking, Qt
    // reports real moves only while a button is held.
    EXPECT_TRUE(form->Box->hasMouseTracking());
}

TEST(Captions, SizeThemselvesToTheirTextAndKeepTheirLeftEdge) {
    TApplication application;
    QWidget parent;
    TLabel label(&parent);
    TStaticText text(&parent);
    label.move(56, 184);
    label.SetCaption("Valor Pontual");
    const int wide = label.width();
    label.SetCaption("1");
    EXPECT_LT(label.width(), wide);
    EXPECT_EQ(label.pos(), QPoint(56, 184));

    // Both controls need the same font before their sizes can be compared. The label's caption is
    // set again afterwards so that it is measured in that font. The static text is then four
    // pixels wider and higher.
    label.setFont(text.font());
    text.SetCaption("Valor Pontual");
    label.SetCaption("Valor Pontual");
    EXPECT_EQ(text.size(), label.size() + QSize(4, 4));
}

TEST(Shape, IsFilledWithABlackOutline) {
    TShape shape;
    shape.resize(17, 17);
    shape.SetBrushColor(QColor(0, 128, 0));
    // The outline lies inside the bounds: in a 17 by 17 shape the corners at 0 and 16 are black
    // and the centre at 8 has the brush colour.
    const QImage image = shape.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(8, 8), QColor(0, 128, 0));
}

}  // namespace
