// A long session of random user actions on the real main window, with every message box
// answered, checking after each action what must always hold:
//  - no field holds more than 3 characters;
//  - MapReady is true exactly when the last command was a completed "Iniciar" with no
//    change of a field since;
//  - after a mouse move over a ready map the probe shows what PotentialAt gives there (or
//    the error dialog shows its fault), and otherwise the label does not change;
//  - a failed "Iniciar" shows exactly one box, a completed one none;
//  - the program still answers.
// QUAVELIN_SESSION_SEED and QUAVELIN_SESSION_ACTIONS choose another session.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "Unit1.h"
#include "Unit2.h"
#include "conversions.h"
#include "exceptions.h"
#include "form1fixture.h"
#include "potential.h"
#include "readinputs.h"
#include "tbutton.h"
#include "tedit.h"
#include "tlabel.h"
#include "tpaintbox.h"

namespace {

unsigned long EnvironmentNumber(const char* name, unsigned long otherwise) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : otherwise;
}

class RandomSession : public Form1Test {
protected:
    RandomSession() : random(EnvironmentNumber("QUAVELIN_SESSION_SEED", 20261215)) {}

    int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

    TEdit& Field(int number) { return Find<TEdit>(("Edit" + std::to_string(number)).c_str()); }
    TEdit& AnyField() { return Field(Pick(1, 7)); }

    std::array<std::string, 7> Texts() {
        std::array<std::string, 7> texts;
        for (int i = 0; i < 7; ++i) texts[i] = Field(i + 1).Text();
        return texts;
    }

    // Characters a person might type, non-ASCII included.
    QString AnyCharacter() {
        static const char16_t pool[] = u"0123456789 -+.,eE$xXaZ\u00e7\u20ac";
        return QString(QChar(pool[Pick(0, std::size(pool) - 2)]));
    }

    QString AnyShortText() {
        QString text;
        for (int n = Pick(0, 3); n > 0; --n) text += AnyCharacter();
        return text;
    }

    void TypeCharacter() {
        TEdit& edit = AnyField();
        edit.setFocus();
        edit.setCursorPosition(Pick(0, 3));
        switch (Pick(0, 9)) {
            case 0:
                QTest::keyClick(&edit, Qt::Key_Backspace);
                break;
            case 1:
                QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
                break;
            case 2:
                QTest::keyClick(&edit, Pick(0, 1) ? Qt::Key_Return : Qt::Key_Escape);
                break;
            default: {
                const QString text = AnyCharacter();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
                QApplication::sendEvent(&edit, &press);
                QApplication::sendEvent(&edit, &release);
            }
        }
    }

    // Selects a field and types a number of one to three digits over it, as a person
    // correcting a value does.
    void TypeNumber() {
        TEdit& edit = AnyField();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, QString::number(Pick(0, 1) ? Pick(0, 160) : Pick(0, 999)));
    }

    void PressDelete() {
        TEdit& edit = AnyField();
        edit.setCursorPosition(Pick(0, 3));
        if (Pick(0, 3) == 0) edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
    }

    void Paste() {
        QApplication::clipboard()->setText(AnyShortText());
        TEdit& edit = AnyField();
        if (Pick(0, 1) == 0) edit.selectAll();
        edit.paste();
    }

    int AnyCoordinate() {
        switch (Pick(0, 5)) {
            case 0:
                return Pick(-1000000, 1000000);
            case 1:
                return Pick(0, 1) ? INT32_MAX / 2 : INT32_MIN / 2;
            default:
                return Pick(-20, 170);
        }
    }

    // What the probe must show at (x, y) for the present texts: the number, the error
    // dialog's text, or nothing at all (an empty field).
    struct Expected {
        bool silent = false;
        std::string caption, error;
    };
    Expected ExpectedProbe(int x, int y) {
        Expected expected;
        try {
            const auto input =
                ReadInputs([this](int n) { return Field(n).Text(); }, InputUse::Probe);
            if (!input) {
                expected.silent = true;
                return expected;
            }
            expected.caption = FloatToStr(PotentialAt(*input, x, y));
        } catch (const Exception& e) {
            expected.error = e.Message();
            if (!expected.error.empty() &&
                static_cast<unsigned char>(expected.error.back()) > '.') {
                expected.error += '.';
            }
        }
        return expected;
    }

    void OpenAndCloseTheAboutBox() {
        const bool withOk = Pick(0, 1) == 1;
        QTimer::singleShot(0, AboutBox, [withOk] {
            if (withOk) {
                AboutBox->findChild<TButton*>("OKButton")->click();
            } else {
                AboutBox->close();
            }
        });
        Form1->About2Click(Form1);
        EXPECT_FALSE(AboutBox->isVisible()) << Where();
    }

    std::string Where() const {
        std::ostringstream where;
        where << "action " << step << " (" << lastAction << ")";
        return where.str();
    }

    std::mt19937 random;
    int step = 0;
    std::string lastAction;
};

TEST_F(RandomSession, InvariantsHoldAfterEveryAction) {
    const unsigned long actions = EnvironmentNumber("QUAVELIN_SESSION_ACTIONS", 3000);
    bool expectedReady = MapReady;
    int mapsDrawn = 0, failedCommands = 0, probesCompared = 0, probeFaults = 0, changes = 0;
    for (step = 1; step <= static_cast<int>(actions); ++step) {
        const auto textsBefore = Texts();
        const std::string probeBefore = Probe();
        const size_t boxesBefore = boxes.shown.size();
        int moveX = 0, moveY = 0;
        bool moved = false;

        // Over a ready map a person mostly moves the mouse.
        switch (MapReady && Pick(0, 1) ? 15 : Pick(0, 15)) {
            case 0:
            case 1:
            case 2:
                lastAction = "type";
                TypeCharacter();
                break;
            case 3:
                lastAction = "delete";
                PressDelete();
                break;
            case 4:
                lastAction = "paste";
                Paste();
                break;
            case 5:
            case 6:
            case 7:
                lastAction = "number";
                TypeNumber();
                break;
            case 8:
            case 9:
                lastAction = "Iniciar";
                QTest::mouseClick(&Find<TButton>("Button1"), Qt::LeftButton);
                break;
            case 10:
                lastAction = "Limpar";
                QTest::mouseClick(&Find<TButton>("Button2"), Qt::LeftButton);
                break;
            case 11:
                lastAction = "About";
                OpenAndCloseTheAboutBox();
                break;
            default:
                lastAction = "move";
                moveX = AnyCoordinate();
                moveY = AnyCoordinate();
                moved = true;
                MoveMouse(moveX, moveY);
                break;
        }
        QApplication::processEvents();

        const auto textsAfter = Texts();
        for (const std::string& text : textsAfter) {
            ASSERT_LE(QString::fromStdString(text).size(), 3) << Where();
        }
        const size_t newBoxes = boxes.shown.size() - boxesBefore;
        if (textsAfter != textsBefore || lastAction == "Limpar") {
            changes += textsAfter != textsBefore;
            expectedReady = false;
            ASSERT_EQ(newBoxes, 0u) << Where();
        } else if (lastAction == "Iniciar") {
            if (newBoxes == 0) expectedReady = true;
            (newBoxes == 0 ? mapsDrawn : failedCommands)++;
            ASSERT_LE(newBoxes, 1u) << Where();
        }
        ASSERT_EQ(MapReady, expectedReady) << Where();

        if (moved && MapReady) {
            const Expected expected = ExpectedProbe(moveX, moveY);
            if (expected.silent) {
                ASSERT_EQ(newBoxes, 0u) << Where();
                ASSERT_EQ(Probe(), probeBefore) << Where();
            } else if (!expected.error.empty()) {
                ASSERT_EQ(newBoxes, 1u) << Where();
                ASSERT_EQ(boxes.shown.back().Text, expected.error) << Where();
                ++probeFaults;
            } else {
                ASSERT_EQ(newBoxes, 0u) << Where();
                ASSERT_EQ(Probe(), expected.caption) << Where() << " at " << moveX << ", " << moveY;
                ++probesCompared;
            }
        } else if (lastAction != "Iniciar") {
            ASSERT_EQ(Probe(), probeBefore) << Where();
        }

        // The program still answers: a queued call runs on the next turn of the loop.
        bool answered = false;
        QMetaObject::invokeMethod(
            Form1, [&] { answered = true; }, Qt::QueuedConnection);
        QApplication::processEvents();
        ASSERT_TRUE(answered) << Where();
    }
    std::cout << actions << " actions: " << mapsDrawn << " maps drawn, " << failedCommands
              << " failed commands, " << changes << " field changes, " << probesCompared
              << " probe values and " << probeFaults << " probe faults checked\n";
    // A session that never reached these paths would check little. A long one that misses
    // one is a fault of the session's mix of actions; a short one may miss any by chance,
    // and says so without failing.
    constexpr unsigned long kActionsThatReachEveryPath = 1000;
    const std::pair<const char*, int> paths[] = {{"map drawn", mapsDrawn},
                                                 {"failed command", failedCommands},
                                                 {"probe value compared", probesCompared}};
    for (const auto& [path, count] : paths) {
        if (count > 0) continue;
        if (actions >= kActionsThatReachEveryPath) {
            ADD_FAILURE() << "no " << path << " in " << actions << " actions";
        } else {
            std::cout << "coverage shortfall: no " << path << " in " << actions
                      << " actions (sessions of " << kActionsThatReachEveryPath
                      << " or more must reach one)\n";
        }
    }
}

}  // namespace
