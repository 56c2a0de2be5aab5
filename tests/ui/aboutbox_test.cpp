/*
 * Checks the About box: its layout, the ways it closes, where it appears and that it is modal. The
 * tests that open it go through OpenAnd, which queues its work before the blocking ShowModal call,
 * so the work runs inside the box's own event loop. What that work sees is left in focusOnOk and
 * stillOpen for the test to check afterwards. A second timer closes a box that is still open, so a
 * key that does nothing ends in a failed or expected check and not in a hang.
 */
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "form1fixture.h"
#include "tbutton.h"
#include "timage.h"
#include "tlabel.h"
#include "tpanel.h"
#include "tstatictext.h"

namespace {

class AboutBoxTest : public Form1Test {
protected:
    // Searches from the box and not from the main window, because names such as StaticText1 exist
    // in both.
    template <class Control>
    Control& InBox(const char* name) {
        return Find<Control>(name, AboutBox);
    }

    // Opens the box from the menu as a person does, runs `act` once it is up, and returns
    // what the modal showing returned; `act` must close it one way or another.
    int OpenAnd(const std::function<void()>& act) {
        int result = -1;
        bool wasVisible = false;
        // Must be queued before ShowModal, which returns only after the box has closed. The locals
        // captured by reference stay alive because OpenAnd is still waiting in that call.
        QTimer::singleShot(0, AboutBox, [&] {
            wasVisible = AboutBox->isVisible();
            // QApplication::focusWidget() is null while no window of the program is active, so the
            // box's own record of its focus child is accepted as well.
            focusOnOk = QApplication::focusWidget() == &InBox<TButton>("OKButton") ||
                        AboutBox->focusWidget() == &InBox<TButton>("OKButton");
            act();
            // Whatever `act` did, the box must not stay open past this test.
            QTimer::singleShot(200, AboutBox, [this] {
                // When `act` has closed the box, OpenAnd can return before this runs; hence the
                // capture of the fixture alone and none of the locals.
                stillOpen = AboutBox->isVisible();
                if (stillOpen) AboutBox->Close();
            });
        });
        result = AboutBox->ShowModal();
        EXPECT_TRUE(wasVisible);
        EXPECT_FALSE(AboutBox->isVisible());
        return result;
    }

    bool focusOnOk = false;
    // Stays false when `act` closes the box, since the modal loop then ends before the 200 ms are
    // over.
    bool stillOpen = false;
};

TEST_F(AboutBoxTest, IsCreatedHiddenWithItsLayout) {
    EXPECT_FALSE(AboutBox->isVisible());
    EXPECT_EQ(AboutBox->windowTitle(), "About");
    EXPECT_EQ(AboutBox->size(), QSize(298, 213));
    EXPECT_EQ(InBox<TPanel>("Panel1").geometry(), QRect(8, 8, 281, 161));
    EXPECT_EQ(InBox<TLabel>("ProductName").Caption(), "Quavelin");
    EXPECT_EQ(InBox<TLabel>("Version").Caption(), "Versão 1.0 - 02/08/2002");
    EXPECT_EQ(InBox<TLabel>("Comments").Caption(), "Componentes da Equipe");
    for (const char* credit : {"StaticText1", "StaticText2", "StaticText3", "StaticText4"}) {
        EXPECT_FALSE(InBox<TStaticText>(credit).text().isEmpty()) << credit;
    }
    const auto& picture = InBox<TImage>("ProgramIcon");
    ASSERT_FALSE(picture.pixmap().isNull());
    EXPECT_EQ(picture.pixmap().size(), QSize(32, 32));
    EXPECT_TRUE(picture.hasScaledContents());
    EXPECT_EQ(InBox<TButton>("OKButton").text(), "OK");
    EXPECT_FALSE(AboutBox->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(AboutBox->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(AboutBoxTest, TheProgramsIconIsThePicture) {
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // Equal cache keys mean that both icons share the same data, so no pixels need comparing.
    EXPECT_EQ(Form1->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST_F(AboutBoxTest, OkClosesItWithTheFocusOnOk) {
    auto& ok = InBox<TButton>("OKButton");
    OpenAnd([&] { QTest::mouseClick(&ok, Qt::LeftButton); });
    EXPECT_TRUE(focusOnOk);
    EXPECT_FALSE(stillOpen);
}

struct ClosingKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
};

// AboutBoxTest already brings in testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second copy of that base.
class AboutBoxKeys : public AboutBoxTest, public testing::WithParamInterface<ClosingKey> {};

TEST_P(AboutBoxKeys, EnterAndSpaceCloseItEscapeDoesNothing) {
    const ClosingKey& c = GetParam();
    OpenAnd([&] { QTest::keyClick(&InBox<TButton>("OKButton"), c.key, c.modifiers); });
    // Escape leaves the box to the 200 ms timer, which sets stillOpen; Enter and Space end the
    // loop earlier and leave it false.
    EXPECT_EQ(stillOpen, !c.closes);
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutBoxKeys,
                         testing::Values(ClosingKey{"Enter", Qt::Key_Return, Qt::NoModifier, true},
                                         ClosingKey{"Space", Qt::Key_Space, Qt::NoModifier, true},
                                         ClosingKey{"Escape", Qt::Key_Escape, Qt::NoModifier,
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutBoxTest, TheCloseBoxClosesItAndItOpensAgainWhereItWasLeft) {
    EXPECT_EQ(OpenAnd([] { AboutBox->close(); }), mrCancel);
    const QScreen* screen = AboutBox->screen();
    ASSERT_NE(screen, nullptr);
    // The Manhattan length adds the horizontal and vertical offsets, so 4 allows for instance 2
    // pixels each way for rounding and the frame.
    EXPECT_LE((AboutBox->frameGeometry().center() - screen->availableGeometry().center())
                  .manhattanLength(),
              4)
        << "centred the first time";

    const QPoint movedTo(40, 30);
    AboutBox->move(movedTo);
    OpenAnd([] { AboutBox->close(); });
    EXPECT_EQ(AboutBox->pos(), movedTo) << "not centred again";
}

TEST_F(AboutBoxTest, TheMainWindowTakesNoInputMeanwhile) {
    bool mainBlocked = false;
    OpenAnd([&] {
        // Has to be read while the box is up; once ShowModal returns there is no modal widget
        // left, as the last check confirms.
        mainBlocked = QApplication::activeModalWidget() == AboutBox;
        AboutBox->Close();
    });
    EXPECT_TRUE(mainBlocked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
