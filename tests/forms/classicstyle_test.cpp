/*
 * Renders controls into images and compares single pixels with the application's palette, to check
 * the look that the style gives them. The controls sit in a window with a different background, so
 * a colour taken over from the parent shows up as sky blue. One case opens a real message box and
 * inspects its style from a timer while the box is waiting.
 */
#include "classicstyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "messagebox.h"
#include "tapplication.h"
#include "tbutton.h"
#include "tedit.h"
#include "tprogressbar.h"

namespace {

const QColor kSkyBlue(166, 202, 240);

// A window in the layouts' sky blue.
class SkyBlueWindow : public QWidget {
public:
    SkyBlueWindow() {
        // Child widgets inherit this palette. That is why the tests take their expected colours
        // from QApplication::palette() and not from the control.
        QPalette colours = palette();
        colours.setColor(QPalette::Window, kSkyBlue);
        setPalette(colours);
        setAutoFillBackground(true);
        resize(200, 100);
    }
};

// A control's picture as it shows in a sky-blue window.
template <class Control>
QImage InSkyBlueWindow(const QRect& bounds) {
    SkyBlueWindow window;
    // Declared after the window, so it is destroyed first. In the other order the window would
    // delete a child that lives on the stack.
    Control control(&window);
    control.setGeometry(bounds);
    return control.grab().toImage();
}

TEST(ClassicStyle, ServesEveryWindowOfTheProgramMessageBoxesIncluded) {
    TApplication application;
    EXPECT_NE(dynamic_cast<TClassicStyle*>(QApplication::style()), nullptr);
    bool boxInClassicStyle = false;
    // ShowMessage() blocks until the box closes, so the check is queued first and runs inside the
    // box's loop. Accepting the box is what lets the call return.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr || !box->isVisible()) continue;
            boxInClassicStyle = dynamic_cast<TClassicStyle*>(box->style()) != nullptr;
            box->accept();
        }
    });
    ShowMessage("Valores imcompletos");
    EXPECT_TRUE(boxInClassicStyle);
}

TEST(ClassicStyle, TheProgressBarIsOneSmoothBarInThePlatformsColours) {
    TApplication application;
    SkyBlueWindow window;
    TProgressBar bar(&window);
    bar.setGeometry(16, 20, 145, 17);
    bar.SetPosition(50);
    const QImage image = bar.grab().toImage();
    const QColor fill = QApplication::palette().color(QPalette::Highlight);
    const int row = image.height() / 2;
    // Runs of the fill colour along the middle row.
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, row) != fill) continue;
        // A gap starts a new run, and the next line extends the current one. Fill at columns 3, 4,
        // 5 and 9 would give (3, 5) and (9, 9).
        if (runs.empty() || runs.back().second != x - 1) runs.emplace_back(x, x);
        runs.back().second = x;
    }
    ASSERT_EQ(runs.size(), 1u) << "one bar, no blocks";
    const int filled = runs[0].second - runs[0].first + 1;
    // Takes the margin left of the fill as the frame's width on both sides. If the fill starts at
    // column 2, 145 - 4 leaves 141 columns inside, and half of them, give or take one, must be
    // filled.
    const int inside = image.width() - 2 * runs[0].first;
    EXPECT_NEAR(filled, inside / 2, 1);
    // One column in from the last one inside the frame, well past the half that is filled.
    const QColor empty = image.pixelColor(image.width() - runs[0].first - 2, row);
    EXPECT_NE(empty, kSkyBlue);
    EXPECT_EQ(empty, QApplication::palette().color(QPalette::Window));
}

TEST(ClassicStyle, ButtonsKeepThePlatformsColours) {
    TApplication application;
    const QImage image = InSkyBlueWindow<TButton>({16, 20, 81, 25});
    EXPECT_EQ(image.pixelColor(6, image.height() / 2),
              QApplication::palette().color(QPalette::Button));
}

TEST(ClassicStyle, EditsHaveASunkenEdgeInThePlatformsColours) {
    TApplication application;
    const QImage image = InSkyBlueWindow<TEdit>({40, 24, 81, 21});
    const int right = image.width() - 1, bottom = image.height() - 1;
    // The edge is two pixels deep, ring 0 outside and ring 1 inside. In a sunken edge the top and
    // left are darker than the bottom and right, so even the lighter of the first pair must be
    // darker than the darker of the second. The samples lie away from the corners, where the sides
    // meet.
    for (int ring = 0; ring < 2; ++ring) {
        SCOPED_TRACE(ring);
        const QColor top = image.pixelColor(40, ring), left = image.pixelColor(ring, 10);
        const QColor lower = image.pixelColor(40, bottom - ring);
        const QColor rightEdge = image.pixelColor(right - ring, 10);
        EXPECT_LT(std::max(top.lightness(), left.lightness()),
                  std::min(lower.lightness(), rightEdge.lightness()));
        for (const QColor& edge : {top, left, lower, rightEdge}) EXPECT_NE(edge, kSkyBlue);
    }
}

}  // namespace
