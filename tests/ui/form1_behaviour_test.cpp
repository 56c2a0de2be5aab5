/*
 * Drives the main window as a user would and checks the map, the progress bar, the probe label and
 * the messages. Button1 reads the fields, paints the map on the PaintBox1 canvas and sets
 * MapReady, which lets mouse moves update the probe; Button2 or an edit of a field undoes this.
 * Form1Behaviour wraps these actions and readings for the tests, and FailingIniciar runs it over
 * inputs that end in an error message. Messages are collected in boxes.shown, so no dialog waits
 * for an answer. The last test checks the grid arithmetic without a window.
 */
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <string>
#include <vector>

#include "bandcolor.h"
#include "decimalseparator.h"
#include "form1fixture.h"
#include "tbutton.h"
#include "tedit.h"
#include "tlabel.h"
#include "tpaintbox.h"
#include "tprogressbar.h"

namespace {

class Form1Behaviour : public Form1Test {
protected:
    // The separator is set through a free function and not on the form, so it is put back here
    // even when an assertion ends a test early.
    ~Form1Behaviour() override { SetDecimalSeparator('.'); }

    void Click(const char* button) { QTest::mouseClick(&Find<TButton>(button), Qt::LeftButton); }

    // As the context menu pastes: unfiltered.
    void Paste(const char* field, const QString& text) {
        QApplication::clipboard()->setText(text);
        auto& edit = Find<TEdit>(field);
        // Makes the paste replace the old text; the fields hold three characters, so nothing would
        // fit beside "150".
        edit.selectAll();
        edit.paste();
    }

    TProgressBar& Bar() { return Find<TProgressBar>("ProgressBar1"); }
    TCanvas& Canvas() { return *Find<TPaintBox>("PaintBox1").Canvas(); }

    // Counts over the whole 145 by 121 drawing area, so a full map gives 17545. A canvas pixel
    // that has not been drawn reads as clNone.
    int PaintedPixels() {
        int painted = 0;
        for (int x = 0; x < 145; ++x) {
            for (int y = 0; y < 121; ++y) painted += Canvas().Pixel(x, y) != clNone;
        }
        return painted;
    }

    void ExpectCleared() {
        EXPECT_EQ(PaintedPixels(), 0);
        EXPECT_FALSE(MapReady);
        EXPECT_EQ(Bar().Position(), 0);
    }
};

TEST_F(Form1Behaviour, TheProbeIsOffAtStart) {
    EXPECT_FALSE(MapReady);
    MoveMouse(10, 10);
    EXPECT_EQ(Probe(), "Valor Pontual");
}

TEST_F(Form1Behaviour, IniciarPaintsTheDefaultMapAndFillsTheBar) {
    Click("Button1");
    EXPECT_TRUE(MapReady);
    // Length and height both start at 150 and the grid includes both ends, hence 151 points each
    // way, 22801 in all. That is more than the 17545 pixels of the box; the rest fall outside it.
    EXPECT_EQ(Bar().Max(), 151 * 151);
    EXPECT_EQ(Bar().Position(), Bar().Max());
    EXPECT_EQ(Canvas().Pixel(10, 10), clTeal);
    EXPECT_EQ(Canvas().Pixel(140, 20), clBlue);
    EXPECT_EQ(Canvas().Pixel(120, 100), clRed);
    EXPECT_EQ(Canvas().Pixel(0, 0), clWhite);
    EXPECT_EQ(PaintedPixels(), 145 * 121) << "the grid covers the whole box";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Form1Behaviour, TheProbeShowsTheExtendedPotentialWithTheRegionalSeparator) {
    Click("Button1");
    MoveMouse(10, 10);
    EXPECT_EQ(Probe(), "99.0276159455423");
    MoveMouse(144, 120);
    EXPECT_EQ(Probe(), "1.75362873974745");
    SetDecimalSeparator(',');
    // The label is formatted when the mouse moves, so a new separator shows up only after another
    // move.
    MoveMouse(10, 10);
    EXPECT_EQ(Probe(), "99,0276159455423");
    EXPECT_TRUE(boxes.shown.empty());
}

// Wherever the pointer rests, on a scaled screen too, the probe evaluates the point whose
// map pixel is under it: the value falls in the band whose colour the pointer covers.
TEST_F(Form1Behaviour, TheProbeEvaluatesThePointWhoseMapPixelIsUnderThePointer) {
    Click("Button1");
    const QImage shown = Find<TPaintBox>("PaintBox1").grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const double n = BandWidth(100);
    auto expectProbeMatches = [&](int column, int row) {
        // Grabbed pixels are device pixels while the mouse takes logical coordinates: at a ratio
        // of 2, column 7 is x = 3.5.
        MoveMouse(QPointF(column / ratio, row / ratio));
        // The colour is taken from the screen image and not from the canvas, so scaling errors in
        // the painting are caught too.
        const ColorValue under = FromQColor(shown.pixelColor(column, row));
        return BandColor(std::stod(Probe()), n) == under;
    };
    // Three full rows and three full columns stand for the whole area. At ratio 1 they are rows
    // 30, 60 and 90 and columns 36, 72 and 108.
    for (int quarter = 1; quarter < 4; ++quarter) {
        const int row = shown.height() * quarter / 4;
        for (int column = 0; column < shown.width(); ++column) {
            ASSERT_TRUE(expectProbeMatches(column, row))
                << "device pixel " << column << ", " << row;
        }
        const int column = shown.width() * quarter / 4;
        for (int row = 0; row < shown.height(); ++row) {
            ASSERT_TRUE(expectProbeMatches(column, row))
                << "device pixel " << column << ", " << row;
        }
    }
}

TEST_F(Form1Behaviour, LimparClearsTheMapAndSwitchesTheProbeOffButTheLabelKeepsItsNumber) {
    Click("Button1");
    MoveMouse(10, 10);
    Click("Button2");
    ExpectCleared();
    EXPECT_EQ(Probe(), "99.0276159455423");
    // A live probe would show 1.75362873974745 here, so the unchanged number proves that the move
    // was ignored.
    MoveMouse(144, 120);
    EXPECT_EQ(Probe(), "99.0276159455423");
}

TEST_F(Form1Behaviour, TypingOneDigitClearsTheMapAtOnce) {
    Click("Button1");
    auto& edit = Find<TEdit>("Edit2");
    // Puts the cursor after the text without selecting it, so the digit is appended and "0"
    // becomes "05".
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_5);
    EXPECT_EQ(edit.Text(), "05");
    ExpectCleared();
}

// Counts the paints of the drawing area that show the map's last pixel.
class MapPaintCounter : public QObject {
public:
    explicit MapPaintCounter(TCanvas& canvas) : canvas_(canvas) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // The filter sees the event before the widget does, so a pixel already on the canvas at
        // this moment is there for the paint about to happen.
        paints += event->type() == QEvent::Paint && canvas_.Pixel(10, 5) != clNone;
        // False passes the event on; true would keep the widget from painting.
        return false;
    }
    int paints = 0;

private:
    TCanvas& canvas_;
};

TEST_F(Form1Behaviour, TheMapIsOnTheScreenWhenIniciarReturns) {
    Find<TEdit>("Edit5").SetText("10");
    Find<TEdit>("Edit6").SetText("5");
    // A hidden widget gets no paint events. Showing the form and handling its first paints here
    // keeps them out of the count.
    Form1->show();
    QApplication::processEvents();
    MapPaintCounter counter(Canvas());
    Find<TPaintBox>("PaintBox1").installEventFilter(&counter);
    Click("Button1");  // a map that takes less than one flush interval
    // No events are processed after the click, so a counted paint must have happened before the
    // button's handler returned.
    EXPECT_GT(counter.paints, 0);
}

TEST_F(Form1Behaviour, TenByFiveFillsTheBarExactly) {
    Find<TEdit>("Edit5").SetText("10");
    Find<TEdit>("Edit6").SetText("5");
    Click("Button1");
    // Both ends count: 11 columns by 6 rows. Pixel (10, 5) is therefore the last one painted and
    // (11, 5) lies just outside.
    EXPECT_EQ(Bar().Max(), 66);
    EXPECT_EQ(Bar().Position(), 66);
    EXPECT_EQ(PaintedPixels(), 66);
    EXPECT_NE(Canvas().Pixel(10, 5), clNone);
    EXPECT_EQ(Canvas().Pixel(11, 5), clNone);
}

TEST_F(Form1Behaviour, ASecondIniciarPaintsOverTheMapWithoutClearingIt) {
    Find<TEdit>("Edit5").SetText("10");
    Find<TEdit>("Edit6").SetText("5");
    Click("Button1");
    Canvas().SetPixel(50, 50, clLime);
    Click("Button1");
    EXPECT_EQ(Canvas().Pixel(50, 50), clLime);
    // The 66 map pixels plus the lime one, which lies outside the 10 by 5 map and would be gone if
    // the canvas had been cleared.
    EXPECT_EQ(PaintedPixels(), 67);
    EXPECT_TRUE(MapReady);
    EXPECT_EQ(Bar().Position(), 66) << "the bar stays full";
}

TEST_F(Form1Behaviour, PendingEventsAreHandledOnceBeforeTheMapStarts) {
    int maxWhenHandled = -1;
    // A queued call waits for the event loop, and nothing in this test runs it, so the call
    // happens only if the button's handler processes events. Seeing 100, the bar's starting
    // maximum, and not 22801 places that before the grid is set up.
    QMetaObject::invokeMethod(
        Form1, [&] { maxWhenHandled = Bar().Max(); }, Qt::QueuedConnection);
    Find<TButton>("Button1").Click();
    EXPECT_EQ(maxWhenHandled, 100);
    EXPECT_TRUE(MapReady);
}

TEST_F(Form1Behaviour, AnEmptyFieldIsReportedAndNothingElseChanges) {
    auto& edit = Find<TEdit>("Edit4");
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Home);
    // Backspace is filtered out in these fields, so "100" is emptied with Delete from the start.
    for (int i = 0; i < 3; ++i) QTest::keyClick(&edit, Qt::Key_Delete);
    ASSERT_EQ(edit.Text(), "");
    // Editing the field has switched the probe off. Setting the flag by hand shows that the
    // refused click leaves it alone, and that the probe's silence below comes from the empty
    // field.
    MapReady = true;
    Click("Button1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, "Valores imcompletos");
    EXPECT_EQ(boxes.shown[0].Caption, application.Title());
    EXPECT_EQ(boxes.shown[0].Icon, TMessageIcon::None);
    EXPECT_EQ(Bar().Max(), 100);
    EXPECT_EQ(PaintedPixels(), 0);
    EXPECT_TRUE(MapReady);

    MoveMouse(10, 10);
    EXPECT_EQ(Probe(), "Valor Pontual") << "the probe is silent on an empty field";
    EXPECT_EQ(boxes.shown.size(), 1u);
}

struct FailingMap {
    const char* name;
    const char* length;
    const char* height;
    bool readyBefore;
    const char* message;
    // The bar's maximum afterwards, which tells how far the click got: 100 means that it failed
    // before the grid size was set.
    int max;
};

class FailingIniciar : public Form1Behaviour, public testing::WithParamInterface<FailingMap> {};

TEST_P(FailingIniciar, ShowsTheErrorDrawsNothingAndKeepsTheProbeAsItWas) {
    const FailingMap& c = GetParam();
    // Pasting gets round the key filter, which would discard the minus sign of "-5".
    Paste("Edit5", c.length);
    Paste("Edit6", c.height);
    // Has to follow the pastes, since changing a field resets MapReady.
    MapReady = c.readyBefore;
    Click("Button1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, c.message);
    EXPECT_EQ(boxes.shown[0].Icon, TMessageIcon::Stop);
    EXPECT_EQ(PaintedPixels(), 0);
    EXPECT_EQ(MapReady, c.readyBefore);
    EXPECT_EQ(Bar().Max(), c.max);
}

// With height 0 the bar is already set to 151 * 1 when the division fails. Length -5 and height 3
// give -4 * 4 = -16, which the bar refuses, so it keeps 100. "1 5" fails in the conversion, before
// there is a count at all.
INSTANTIATE_TEST_SUITE_P(Maps, FailingIniciar,
                         testing::Values(FailingMap{"HeightZero", "150", "0", false,
                                                    "Floating point division by zero.", 151},
                                         FailingMap{"TooLong", "723", "10", false,
                                                    "Floating point overflow.", 724 * 11},
                                         FailingMap{"NegativeGridCount", "-5", "3", true,
                                                    "TProgressBar property out of range.", 100},
                                         FailingMap{"NotAnInteger", "1 5", "3", true,
                                                    "'1 5' is not a valid integer value.", 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form1Behaviour, MinusOneGivesAnEmptyMapWithTheProbeOn) {
    Paste("Edit5", "-1");
    Paste("Edit6", "3");
    Click("Button1");
    EXPECT_TRUE(boxes.shown.empty());
    // Length -1 gives 0 columns, so the count is 0 * 4 = 0. The bar accepts that, nothing is
    // painted and the run still counts as finished.
    EXPECT_EQ(Bar().Max(), 0);
    EXPECT_EQ(PaintedPixels(), 0);
    EXPECT_TRUE(MapReady);
}

TEST_F(Form1Behaviour, AProbeFarOutsideTheTankShowsItsFault) {
    Click("Button1");
    MoveMouse(10, 10);
    MoveMouse(-5000, 60);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, "Floating point overflow.");
    EXPECT_EQ(boxes.shown[0].Icon, TMessageIcon::Stop);
    // The label keeps the number of the last good move, because the failing one produced none.
    EXPECT_EQ(Probe(), "99.0276159455423");
    MoveMouse(144, 120);
    EXPECT_EQ(Probe(), "1.75362873974745") << "the probe goes on after the error";
}

// The count is (length + 1) * (height + 1), kept to 32 bits. 65536 * 65536 is 2^32 and becomes 0,
// and 0x10001 * 0x10000 is 0x100010000 and becomes 0x10000. 2147483647 + 1 wraps to the smallest
// integer, written here as a subtraction because 2147483648 does not fit an int literal.
TEST(GridPointCount, IsA32BitProductThatWrapsAround) {
    EXPECT_EQ(GridPointCount(150, 150), 22801);
    EXPECT_EQ(GridPointCount(-1, 3), 0);
    EXPECT_EQ(GridPointCount(-5, 3), -16);
    EXPECT_EQ(GridPointCount(65535, 65535), 0);
    EXPECT_EQ(GridPointCount(2147483647, 0), -2147483647 - 1);
    EXPECT_EQ(GridPointCount(0x10000, 0xFFFF), 0x10000);
}

}  // namespace
