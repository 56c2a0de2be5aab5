/*
 * Checks how the main window and the About box look before any map is drawn: places, captions,
 * fonts, colours, tab order, menu and which keys the fields accept. A table of controls gives the
 * expected layout, and the tests walk it through the fixture's Find. Text is judged by its painted
 * pixels: Ink finds their bounds in a grabbed image, PaintedText and UncutInkWidth build on it,
 * and ExpectCaptionsFit compares the two for a whole window. Form1WithoutFacesTest repeats the fit
 * check with an empty fonts folder, which has to be in place before the form is built.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bandcolor.h"
#include "form1fixture.h"
#include "tbevel.h"
#include "tbutton.h"
#include "tedit.h"
#include "tgroupbox.h"
#include "tlabel.h"
#include "tmenuitem.h"
#include "tpaintbox.h"
#include "tprogressbar.h"
#include "tshape.h"
#include "tstatictext.h"
#include "tstatusbar.h"

namespace {

// The bounds, in device pixels, of the pixels that differ clearly from `background`.
QRect Ink(const QImage& image, const QColor& background) {
    // The bounds start inside out, so the first differing pixel sets all four; if there is none,
    // right stays -1 and the result is a null rectangle.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int difference = std::abs(pixel.red() - background.red()) +
                                   std::abs(pixel.green() - background.green()) +
                                   std::abs(pixel.blue() - background.blue());
            // The sum of the three channel differences runs from 0 to 765. On white, a faint edge
            // of (230, 230, 230) differs by 75 and is ignored, while (200, 200, 200) differs by
            // 165 and counts.
            if (difference < 96) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    // A QRect made from two points includes both, so its width is right - left + 1.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where a caption's text is painted, in its window's logical coordinates.
QRect PaintedText(QLabel& label, const QWidget& window) {
    const QImage image = label.grab().toImage();
    const QRect ink = Ink(image, label.palette().color(QPalette::Window));
    if (ink.isEmpty()) return ink;
    const qreal ratio = image.devicePixelRatio();
    // Rounds outwards so that no painted pixel is lost. At ratio 1.5, ink from device column 4 to
    // 10 gives left = floor(2.67) = 2 and right = ceil(7.33) - 1 = 7.
    const QPoint topLeft(int(std::floor(ink.left() / ratio)), int(std::floor(ink.top() / ratio)));
    const QPoint bottomRight(int(std::ceil((ink.right() + 1) / ratio)) - 1,
                             int(std::ceil((ink.bottom() + 1) / ratio)) - 1);
    return QRect(label.mapTo(&window, topLeft), label.mapTo(&window, bottomRight));
}

// The width of the text's ink when nothing cuts it, in device pixels.
int UncutInkWidth(const QLabel& label) {
    // Draws the same text in the same font and at the same scale on an image of its own, with a
    // line's height of margin on each side so that overhanging glyphs stay whole. The result can
    // then be compared with the ink of the real label.
    const QFontMetrics metrics(label.font());
    const qreal ratio = label.devicePixelRatioF();
    const int margin = metrics.height();
    QImage image(QSize(metrics.horizontalAdvance(label.text()) + 2 * margin, 3 * margin) * ratio,
                 QImage::Format_RGB32);
    // Must be set before painting: it makes the painter work in logical units, so the font comes
    // out at the size it has in the label.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(label.font());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(margin, margin + metrics.ascent()), label.text());
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    return Ink(image, Qt::white).width();
}

// No caption's painted text runs more than a pixel into an edit or a button of its
// window, and none is cut by its own bounds.
void ExpectCaptionsFit(QWidget& window) {
    // The window must be shown first, since isVisible() below is false for every child of a hidden
    // window and the loops would then check nothing.
    window.show();
    QApplication::processEvents();
    std::vector<std::pair<QString, QRect>> fields;
    for (QWidget* field : window.findChildren<QWidget*>()) {
        if (!field->isVisible() || (qobject_cast<QLineEdit*>(field) == nullptr &&
                                    qobject_cast<QAbstractButton*>(field) == nullptr)) {
            continue;
        }
        // Bounds are converted to the window's coordinates because fields sit in different group
        // boxes; PaintedText returns the same coordinates.
        fields.emplace_back(field->objectName(),
                            QRect(field->mapTo(&window, QPoint(0, 0)), field->size()));
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisible()) continue;
        SCOPED_TRACE(label->text().toStdString());
        const QRect text = PaintedText(*label, window);
        // A visible caption without ink would pass the overlap check, so it is a failure of its
        // own.
        ASSERT_FALSE(text.isEmpty());
        for (const auto& [name, bounds] : fields) {
            const QRect overlap = text & bounds;
            // The smaller side of the overlap counts: touching along 30 pixels but only 1 deep is
            // allowed, 2 by 2 is not. Rectangles that do not meet give an empty one, which passes.
            EXPECT_LE(std::min(overlap.width(), overlap.height()), 1)
                << "runs into " << name.toStdString();
        }
        const qreal ratio = label->devicePixelRatioF();
        // Both sides are in device pixels, with 2 logical pixels of tolerance. At ratio 2 a text
        // 30 wide counts as 60 + 4, so its uncut ink may be up to 64.
        EXPECT_GE(text.width() * ratio + 2 * ratio, UncutInkWidth(*label)) << "cut";
    }
}

struct ControlCase {
    const char* name;
    const char* className;
    const char* parent;
    QRect bounds;  // labels and static texts: only the position is fixed
    // nullptr leaves the caption unchecked, whereas "" requires it to be empty.
    const char* caption;
};

// Every control of the window with its place and caption; positions within the parent.
const ControlCase kControls[] = {
    {"Label1", "TLabel", "centralwidget", {96, 0, 213, 23}, "Quavelin"},
    {"Bevel1", "TBevel", "centralwidget", {16, 48, 145, 121}, ""},
    {"Bevel2", "TBevel", "centralwidget", {72, 0, 265, 25}, ""},
    {"Label2", "TLabel", "centralwidget", {56, 184, 63, 13}, "Valor Pontual"},
    {"PaintBox1", "TPaintBox", "centralwidget", {16, 48, 145, 121}, ""},
    {"Button1", "TButton", "centralwidget", {16, 224, 81, 25}, "Iniciar"},
    {"GroupBox1", "TGroupBox", "centralwidget", {176, 176, 137, 73}, "Dimensões da cuba"},
    {"GroupBox2", "TGroupBox", "centralwidget", {176, 48, 137, 121}, "Tensões nas placas"},
    {"ProgressBar1", "TProgressBar", "centralwidget", {16, 200, 145, 17}, ""},
    {"GroupBox3", "TGroupBox", "centralwidget", {176, 264, 137, 41}, "Tensão Máxima"},
    {"GroupBox4", "TGroupBox", "centralwidget", {16, 256, 145, 49}, "Made by"},
    {"GroupBox5", "TGroupBox", "centralwidget", {328, 40, 97, 265}, "Índice de cores"},
    {"StaticText21", "TStaticText", "centralwidget", {352, 16, 73, 17}, "N = Vmáx / 10"},
    {"StaticText22", "TStaticText", "centralwidget", {80, 33, 16, 15}, "V1"},
    {"StaticText23", "TStaticText", "centralwidget", {0, 97, 16, 15}, "V4"},
    {"StaticText24", "TStaticText", "centralwidget", {80, 169, 16, 15}, "V3"},
    {"StaticText25", "TStaticText", "centralwidget", {161, 97, 16, 15}, "V2"},
    {"Button2", "TButton", "centralwidget", {104, 224, 57, 25}, "Limpar"},
    {"StaticText1", "TStaticText", "GroupBox1", {8, 30, 65, 17}, "Comprimento"},
    {"StaticText2", "TStaticText", "GroupBox1", {40, 53, 31, 17}, "Altura"},
    {"Edit5", "TEdit", "GroupBox1", {72, 24, 49, 21}, "150"},
    {"Edit6", "TEdit", "GroupBox1", {72, 48, 49, 21}, "150"},
    {"Edit1", "TEdit", "GroupBox2", {40, 24, 81, 21}, "100"},
    {"Edit2", "TEdit", "GroupBox2", {40, 44, 81, 21}, "0"},
    {"Edit3", "TEdit", "GroupBox2", {40, 68, 81, 21}, "0"},
    {"Edit4", "TEdit", "GroupBox2", {40, 92, 81, 21}, "100"},
    {"StaticText3", "TStaticText", "GroupBox2", {16, 24, 17, 17}, "V1"},
    {"StaticText4", "TStaticText", "GroupBox2", {16, 48, 17, 17}, "V2"},
    {"StaticText5", "TStaticText", "GroupBox2", {16, 72, 17, 17}, "V3"},
    {"StaticText6", "TStaticText", "GroupBox2", {16, 96, 17, 17}, "V4"},
    {"Edit7", "TEdit", "GroupBox3", {24, 12, 81, 21}, "100"},
    {"StaticText7", "TStaticText", "GroupBox4", {8, 16, 51, 16}, nullptr},
    {"StaticText8", "TStaticText", "GroupBox4", {8, 28, 60, 16}, nullptr},
    {"StaticText9", "TStaticText", "GroupBox4", {72, 16, 50, 16}, nullptr},
    {"StaticText10", "TStaticText", "GroupBox4", {72, 28, 60, 16}, nullptr},
    {"StaticText11", "TStaticText", "GroupBox5", {9, 26, 30, 17}, "0 a N"},
    {"StaticText12", "TStaticText", "GroupBox5", {9, 50, 38, 17}, "N a 2N"},
    {"StaticText13", "TStaticText", "GroupBox5", {9, 73, 44, 17}, "2N a 3N"},
    {"StaticText14", "TStaticText", "GroupBox5", {9, 97, 44, 17}, "3N a 4N"},
    {"StaticText15", "TStaticText", "GroupBox5", {9, 121, 44, 17}, "4N a 5N"},
    {"StaticText16", "TStaticText", "GroupBox5", {9, 145, 44, 17}, "5N a 6N"},
    {"StaticText17", "TStaticText", "GroupBox5", {9, 169, 44, 17}, "6N a 7N"},
    {"StaticText18", "TStaticText", "GroupBox5", {9, 193, 44, 17}, "7N a 8N"},
    {"StaticText19", "TStaticText", "GroupBox5", {9, 216, 44, 17}, "8N a 9N"},
    {"StaticText20", "TStaticText", "GroupBox5", {9, 240, 50, 17}, "9N a 10N"},
};

// Asks for the Qt base classes, so each derived control is covered. A control of another kind
// yields an empty string, which matches the "" rows of the table.
QString CaptionOf(QWidget& control) {
    if (auto* label = qobject_cast<QLabel*>(&control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(&control)) return group->title();
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) return edit->text();
    return QString();
}

TEST_F(Form1Test, EveryControlHasItsNameKindPlaceAndCaption) {
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        auto& control = Find<QWidget>(c.name);
        // The meta-object gives the name of the most derived class that has Q_OBJECT, so a control
        // class lacking that macro would show up here under its base's name.
        EXPECT_STREQ(control.metaObject()->className(), c.className);
        ASSERT_NE(control.parentWidget(), nullptr);
        EXPECT_EQ(control.parentWidget()->objectName(), c.parent);
        // The size of a label follows from its font, so it is checked separately, where the
        // layout's own face is in use.
        if (qobject_cast<QLabel*>(&control) != nullptr) {
            EXPECT_EQ(control.pos(), c.bounds.topLeft());
        } else {
            EXPECT_EQ(control.geometry(), c.bounds);
        }
        if (c.caption != nullptr) {
            EXPECT_EQ(CaptionOf(control), QString::fromUtf8(c.caption));
        }
    }
}

TEST_F(Form1Test, TheWindowIsForm1WithItsClientAreaBelowTheMenuBar) {
    Form1->show();
    EXPECT_EQ(Form1->windowTitle(), "Form1");
    EXPECT_EQ(Form1->objectName(), "Form1");
    ASSERT_NE(Form1->menuWidget(), nullptr);
    EXPECT_EQ(Form1->width(), 440);
    // The menu bar's height depends on style and font, so it is taken off before the client height
    // is compared.
    EXPECT_EQ(Form1->height() - Form1->menuWidget()->height(), 336);
    auto& status = Find<TStatusBar>("StatusBar1");
    EXPECT_EQ(status.geometry(), QRect(0, Form1->height() - 19, 440, 19));
    EXPECT_EQ(status.PanelText(),
              "Insira os valores de tensões e dimensões da cuba e clique em INICIAR");
    EXPECT_TRUE(status.isSizeGripEnabled());
    EXPECT_EQ(Form1->palette().color(QPalette::Window), QColor(166, 202, 240));
    EXPECT_EQ(status.palette().color(QPalette::Window), QColor(166, 202, 240));
}

TEST_F(Form1Test, ScrollBarsAppearWhenTheWindowIsSmallerThanItsControls) {
    Form1->show();
    auto* scroller = qobject_cast<QScrollArea*>(Form1->centralWidget());
    ASSERT_NE(scroller, nullptr);
    // Lets the layout settle, as scroll bars are shown or hidden while events are processed.
    QApplication::processEvents();
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    // Smaller than the 440 by 336 client area in both directions, so both bars are needed.
    Form1->resize(300, 250);
    QApplication::processEvents();
    EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
}

TEST_F(Form1Test, FontsAreTheLayoutsFacesAtTheLayoutsPixelHeights) {
    struct FontCase {
        const char* control;
        QString layoutFamily;
        QString shownFamily;
        int pixelSize;
    };
    // fonts-wine's faces where the layout names them, metric-compatible substitutes
    // elsewhere; "MS Sans Serif" at height 11 is its 13 px strike.
    const FontCase cases[] = {
        {"Label2", "MS Sans Serif", "MS Sans Serif", 13},
        {"StaticText21", "MS Sans Serif", "MS Sans Serif", 13},
        {"StaticText22", "Tahoma", "Tahoma", 9},
        {"Label1", "Arial Black", "DejaVu Sans", 16},
        {"Button1", "Courier New", "Liberation Mono", 11},
        {"Button2", "Courier New", "Liberation Mono", 11},
        {"StaticText7", "Times New Roman", "Liberation Serif", 9},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.control);
        const QFont font = Find<QWidget>(c.control).font();
        // QFont::family() returns the name that was asked for, while QFontInfo tells which face
        // was really found; the two differ where a substitute is used.
        EXPECT_EQ(font.family(), c.layoutFamily);
        const QFontInfo shown(font);
        EXPECT_EQ(shown.family(), c.shownFamily);
        EXPECT_EQ(shown.pixelSize(), c.pixelSize);
    }
    EXPECT_EQ(QFontInfo(Find<QWidget>("Version", AboutBox).font()).family(), "MS Sans Serif");
    EXPECT_EQ(Find<QWidget>("Label1").palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

// In the layout's own faces the captions have the sizes the layout gives them: a label
// its text's extent, a static text that extent plus 4 pixels each way.
TEST_F(Form1Test, CaptionsInTheFormFontTakeTheirLaidOutSize) {
    int checked = 0;
    for (const ControlCase& c : kControls) {
        auto* label = qobject_cast<QLabel*>(&Find<QWidget>(c.name));
        if (label == nullptr || QFontInfo(label->font()).family() != "MS Sans Serif") continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(label->size(), c.bounds.size());
        ++checked;
    }
    // Guards against an empty run: if the face were not found, the loop would skip every label and
    // still pass.
    EXPECT_EQ(checked, 18) << "Label2, StaticText1 to 6, 11 to 21";
    // The static text's 17 pixels are the face's 13 plus 4; a plain label such as Version stays at
    // 13.
    EXPECT_EQ(Find<QWidget>("StaticText1").size(), QSize(65, 17)) << "Comprimento";
    EXPECT_EQ(Find<QWidget>("Version", AboutBox).size(), QSize(118, 13));
}

TEST_F(Form1Test, NoCaptionRunsIntoAFieldOrAButtonOrIsCut) {
    ExpectCaptionsFit(*Form1);
    ExpectCaptionsFit(*AboutBox);
}

// Qt draws a bitmap face only at its one strike, unscaled.
TEST_F(Form1Test, BitmapFacesAreShownOnlyWhereTheirStrikeFitsTheScale) {
    const qreal ratio = Form1->devicePixelRatioF();
    // Both pointers are cast to the same type, because the element type of a braced list cannot be
    // deduced from two different ones.
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(AboutBox)}) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            const QFontInfo shown(label->font());
            if (QFontDatabase::isSmoothlyScalable(shown.family())) continue;
            SCOPED_TRACE(label->objectName().toStdString());
            // A 13 pixel strike is exact at ratio 1. At 1.25 the text should be 16.25 device
            // pixels high, 3.25 more than the strike, so an outline face has to be in use there.
            EXPECT_LE(std::abs(shown.pixelSize() * ratio - shown.pixelSize()), 1.0)
                << shown.family().toStdString() << " at " << ratio;
        }
    }
}

// The program pointed at a fonts folder without the faces, for the life of one test.
class EmptyFontsFolder {
protected:
    // Members are initialised before the body runs, so the old value is saved and the folder
    // exists by the time the variable is replaced.
    EmptyFontsFolder() : saved_(qgetenv("QUAVELIN_FONTS_DIR")) {
        qputenv("QUAVELIN_FONTS_DIR", folder_.path().toUtf8());
    }
    ~EmptyFontsFolder() {
        // qgetenv returns an empty array for an unset variable and for an empty one; both end up
        // unset.
        if (saved_.isEmpty()) {
            qunsetenv("QUAVELIN_FONTS_DIR");
        } else {
            qputenv("QUAVELIN_FONTS_DIR", saved_);
        }
    }

private:
    // Created empty on construction and deleted with this object, after the destructor's body has
    // restored the variable.
    QTemporaryDir folder_;
    QByteArray saved_;
};

// The order of the bases matters: EmptyFontsFolder is constructed first, so the variable is in
// place before Form1Test is built, and it is destroyed last, after the fixture.
class Form1WithoutFacesTest : public EmptyFontsFolder, public Form1Test {};

TEST_F(Form1WithoutFacesTest, CaptionsFallBackToOutlineFacesNoWiderThanTheLayoutsAndFit) {
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(AboutBox)}) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            SCOPED_TRACE(label->objectName().toStdString());
            const QString shown = QFontInfo(label->font()).family();
            // A scalable face can be drawn at any size, so these captions do not depend on the
            // screen's scale.
            EXPECT_TRUE(QFontDatabase::isSmoothlyScalable(shown)) << shown.toStdString();
            EXPECT_NE(shown, "MS Sans Serif");
            EXPECT_NE(shown, "Tahoma");
        }
    }
    // The substitute's size follows the face's widths, not its height.
    const QFontInfo formFont(Find<QWidget>("StaticText1").font());
    EXPECT_EQ(formFont.family(), "Liberation Sans");
    // A substitute at the original height of 11 could be wider than the layout allows; a smaller
    // one keeps "Comprimento" within its 65 pixels.
    EXPECT_LT(formFont.pixelSize(), 11);
    EXPECT_LE(Find<QWidget>("StaticText1").width(), 65) << "Comprimento";
    ExpectCaptionsFit(*Form1);
    ExpectCaptionsFit(*AboutBox);
}

TEST_F(Form1Test, EditsHoldThreeCharactersOnTheSchemesInactiveCaptionTextColour) {
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"}) {
        SCOPED_TRACE(name);
        auto& edit = Find<TEdit>(name);
        EXPECT_EQ(edit.maxLength(), 3);
        EXPECT_EQ(edit.palette().color(QPalette::Base), ToQColor(clInactiveCaptionText));
        // True when a handler is attached; what the handlers do is tested by KeyFilter and by the
        // tests that type into a field.
        EXPECT_TRUE(edit.OnKeyPress);
        EXPECT_TRUE(edit.OnChange);
    }
}

TEST_F(Form1Test, TheLegendShowsTheTenBandsInOrder) {
    std::vector<TShape*> squares;
    for (TShape* shape : Find<QWidget>("GroupBox5").findChildren<TShape*>()) {
        squares.push_back(shape);
    }
    // findChildren does not return the squares by position, so they are sorted from top to bottom
    // to make the index the band's number.
    std::sort(squares.begin(), squares.end(), [](TShape* a, TShape* b) { return a->y() < b->y(); });
    // Has to stop the test on a mismatch, since the loop and the checks after it index both lists.
    ASSERT_EQ(squares.size(), kBandColors.size());
    for (std::size_t band = 0; band < squares.size(); ++band) {
        SCOPED_TRACE(band);
        // The squares are 24 pixels apart: band 3 sits at y = 24 + 24 * 3 = 96.
        EXPECT_EQ(squares[band]->geometry(), QRect(64, 24 + 24 * int(band), 17, 17));
        EXPECT_EQ(FromQColor(squares[band]->BrushColor()), kBandColors[band]);
    }
    // The names of the last two squares run against their order, so a lookup by name would swap
    // the colours of bands 8 and 9.
    EXPECT_EQ(squares[8]->objectName(), "Shape10");
    EXPECT_EQ(squares[9]->objectName(), "Shape9");
}

TEST_F(Form1Test, TabOrderRunsFromIniciarThroughTheFieldsToLimpar) {
    EXPECT_EQ(Form1->FirstTabStop(), &Find<QWidget>("Button1"));
    const std::vector<QString> expected = {"Button1", "Edit5", "Edit6", "Edit1",  "Edit2",
                                           "Edit3",   "Edit4", "Edit7", "Button2"};
    std::vector<QString> order;
    QWidget* widget = Form1->FirstTabStop();
    // The focus chain is a ring that also holds widgets the Tab key skips, so the inner loop
    // passes over those and over widgets outside the form. The walk ends back at the first stop;
    // the limit of 20 ends it if that stop does not come round again.
    do {
        order.push_back(widget->objectName());
        do {
            widget = widget->nextInFocusChain();
        } while (!(widget->focusPolicy() & Qt::TabFocus) || !Form1->isAncestorOf(widget));
    } while (widget != Form1->FirstTabStop() && order.size() < 20);
    EXPECT_EQ(order, expected);
}

TEST_F(Form1Test, TheMenuHasItsFourItemsAndOnlyAboutIsBound) {
    auto& menu = Find<QMenu>("Help2");
    EXPECT_EQ(menu.title(), "&Diversos");
    std::vector<QString> items;
    for (QAction* action : menu.actions()) items.push_back(action->text());
    EXPECT_EQ(items, (std::vector<QString>{"&Contents", "&Search for Help On...",
                                           "&How to Use Help", "&About..."}));
    bool aboutShown = false;
    for (QAction* action : menu.actions()) {
        // An action's OnClick converts to true when a handler is attached, which holds for About2
        // alone.
        EXPECT_EQ(bool(TMenuItem::Of(action)->OnClick), action->objectName() == "About2");
        // Only "&About..." opens a window: the About box, closed here as a person would.
        QTimer::singleShot(0, AboutBox, [&] {
            aboutShown = AboutBox->isVisible();
            AboutBox->Close();
        });
        // For About2 this blocks while the box is open, and the timer queued above closes it from
        // inside.
        action->trigger();
        // The other items return at once with the timer still waiting, so it is run here, before
        // the next round queues its own.
        QApplication::processEvents();
        EXPECT_EQ(aboutShown, action->objectName() == "About2")
            << action->objectName().toStdString();
        aboutShown = false;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

struct TypingCase {
    const char* name;
    const char* field;
    // Key codes and not characters, so that editing keys such as Home and Delete can be part of a
    // case.
    std::vector<int> keys;  // typed with the cursor at the end
    std::string text;
};

class KeyFilter : public Form1Test, public testing::WithParamInterface<TypingCase> {};

TEST_P(KeyFilter, LetsOnlyBlanksAndDigitsThroughTheFields) {
    auto& edit = Find<TEdit>(GetParam().field);
    edit.setFocus();
    // Without a selection the typed characters are added to the field's starting text, which is
    // why the expected texts begin with it.
    edit.end(false);
    for (const int key : GetParam().keys) QTest::keyClick(&edit, Qt::Key(key));
    EXPECT_EQ(edit.Text(), GetParam().text);
}

// Edit2 starts as "0", so 1, 2, 3 give "012": the third digit would be a fourth character.
// Backspace is filtered but Delete is not, so in "100" Home and two Deletes leave "0".
INSTANTIATE_TEST_SUITE_P(
    Typing, KeyFilter,
    testing::Values(
        TypingCase{"DigitPasses", "Edit2", {Qt::Key_7}, "07"},
        TypingCase{"BlankPasses", "Edit3", {Qt::Key_Space, Qt::Key_1}, "0 1"},
        TypingCase{"FourthCharacterRefused", "Edit2", {Qt::Key_1, Qt::Key_2, Qt::Key_3}, "012"},
        TypingCase{"BackspaceDoesNothing", "Edit5", {Qt::Key_Backspace}, "150"},
        TypingCase{"MinusDiscarded", "Edit2", {Qt::Key_Minus}, "0"},
        TypingCase{"PeriodAndCommaDiscarded", "Edit3", {Qt::Key_Period, Qt::Key_Comma}, "0"},
        TypingCase{"LettersDiscarded", "Edit7", {Qt::Key_E}, "100"},
        TypingCase{"DeleteEdits", "Edit1", {Qt::Key_Home, Qt::Key_Delete, Qt::Key_Delete}, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form1Test, ClipboardShortcutsAreDiscardedButTheContextMenuPasteIsNot) {
    auto& edit = Find<TEdit>("Edit2");
    QApplication::clipboard()->setText("-57");
    // With everything selected, a paste that got through would replace the "0" and be noticed.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), "0");
    edit.selectAll();
    // Calls the edit's own paste, with no key press to filter. A field can therefore hold text
    // such as "-57", which the code reading it has to cope with.
    edit.paste();
    EXPECT_EQ(edit.Text(), "-57");
}

TEST_F(Form1Test, TheWindowLooksAsLaidOut) {
    Form1->show();
    QApplication::processEvents();
    const QImage image = Form1->grab().toImage();
    // The picture stays in the output folder, so that it can be looked at when a colour check
    // fails.
    const QString file = QDir(QUAVELIN_TEST_OUTPUT_DIR).filePath("form1.png");
    ASSERT_TRUE(image.save(file)) << file.toStdString();

    // The layout's coordinates start below the menu bar, while the image includes it.
    const int top = Form1->menuWidget()->height();
    // The background, a legend square's fill and outline, the empty drawing area's frame.
    EXPECT_EQ(image.pixelColor(150, top + 320 - 300), QColor(166, 202, 240));
    // The place of GroupBox5, (328, 40), plus that of its first square, (64, 24). The fill is
    // sampled 8 pixels inside, and the corner itself belongs to the outline.
    const QPoint legend(328 + 64, top + 40 + 24);
    EXPECT_EQ(image.pixelColor(legend + QPoint(8, 8)), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(legend), QColor(Qt::black));
    // The frame is 121 pixels high, so its rows run from 48 to 48 + 120: shadow along the top and
    // highlight along the bottom. Halfway down, the form's own colour shows because no map has
    // been drawn.
    EXPECT_EQ(image.pixel(16 + 60, top + 48), ToQColor(clBtnShadow).rgb());
    EXPECT_EQ(image.pixel(16 + 60, top + 48 + 120), ToQColor(clBtnHighlight).rgb());
    EXPECT_EQ(image.pixelColor(16 + 60, top + 48 + 60), QColor(166, 202, 240));
}

}  // namespace
