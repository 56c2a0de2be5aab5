/*
 * Lays out a picture of an electrostatic tank, with its lines, electrodes, plates, measurements,
 * legend and caption, and turns it into a list of shapes in drawing order. MeasureMargins first
 * sizes the room the texts need at a label size, PlaceFigure turns that room and a scale into page
 * positions, and the screen or paper layout picks scale and label size. FigureBuilder converts
 * tank pixels to page units through that layout and appends items, later ones lying over earlier
 * ones. While drawing it records arrowheads, electrodes, markers and labels as obstacles, so label
 * placing depends on the order of steps.
 */
#include "figure.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "bandcaptions.h"
#include "bandcolor.h"
#include "colorchannels.h"
#include "fontmetrics.h"
#include "layoutgeometry.h"
#include "shownvalues.h"

namespace {

constexpr FigureColor kBlack{0, 0, 0}, kWhite{255, 255, 255}, kPlateGrey{84, 84, 84};
constexpr FigureColor kElectrodeCopper{184, 115, 51}, kInsulatorGrey{214, 214, 214};

FigureColor ColorOf(ColorValue color) { return {RedOf(color), GreenOf(color), BlueOf(color)}; }

std::string VoltText(double volts, const FigureWords& words) {
    return FilledPattern(words.volts, {{"volts", FigureNumber(volts, words)}});
}

std::string PlateText(const WallPlate& plate, const FigureWords& words) {
    return FilledPattern(words.plate, {{"number", std::to_string(plate.number)},
                                       {"volts", FigureNumber(plate.volts, words)}});
}

// The plate along one side of the tank, if there is one.
std::optional<WallPlate> PlateOn(const std::vector<WallPlate>& plates, TankSide side) {
    // Takes the first plate found on that side; MeasureMargins treats a missing one as a label of
    // width 0.
    for (const WallPlate& plate : plates)
        if (plate.side == side) return plate;
    return std::nullopt;
}

double TextWidth(const std::string& text, double size) {
    return DejaVuSansMetrics().TextWidth(text, size);
}

// An upright rectangle in page units with y growing downwards, so top is the smaller number and
// bottom the larger.
struct Box {
    double left, top, right, bottom;
    // The comparisons are strict, so boxes that merely share an edge do not overlap and two labels
    // may stand edge to edge.
    bool Overlaps(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    // Edges may coincide here: a label that touches the tank's wall from inside still counts as
    // within.
    bool Within(const Box& other) const {
        return left >= other.left && right <= other.right && top >= other.top &&
               bottom <= other.bottom;
    }
};

// Where the figure's parts go on the page.
struct FigureLayout {
    double width = 0;  // of the page
    double height = 0;
    double tankX = 0;  // the tank's corner (0, 0) on the page
    double tankY = 0;
    // PaperLayout also lays the figure out at scale 0 to measure what does not grow with the tank,
    // so PlaceFigure must not divide by it.
    double scale = 1;  // page units per tank pixel
    double font = 9;   // label size; line widths follow it
    double legendX = 0;
    double scaleBarY = 0;
    double captionY = 0;  // middle of the caption's first line

    // Tank pixels to page units, y running down in both: with tankX 50 and scale 2, x = 10 lands
    // at 70.
    FigurePoint Place(LinePoint point) const {
        return {tankX + point.x * scale, tankY + point.y * scale};
    }
    double LineWidth() const { return font / 10; }
    // The factors 0.35 here and 0.6 in PlateGap are repeated as plain numbers in MeasureMargins.
    // Change them together, or the plate labels no longer fit the margin kept for them.
    double PlateBar() const { return font * 0.35; }
    double PlateGap() const { return font * 0.6; }
};

// Measured from the middle of one line to the middle of the next: at label size 10, caption lines
// stand 14 units apart.
constexpr double kCaptionSpacing = 1.4;  // in label heights
constexpr double kLegendSpacing = 1.5;

// The yardstick for the marker sizes, by magnitude whatever the sign. It is 0 when there are no
// measurements or all of them agree with the field, which MarkerRadius has to allow for.
double LargestDifference(const FigureContent& content) {
    double largest = 0;
    for (const FigureMeasurement& point : content.measurements)
        largest = std::max(largest, std::fabs(point.difference));
    return largest;
}

// AddLegend relies on this order: entry 0 is the heading, entries 1 and 2 get a plus and a minus
// marker, and entry 3 stands without one. The type of the field's caption decides whether entry 1
// speaks of a theory or of a solution.
std::vector<std::string> MeasurementLegendTexts(const FigureContent& content) {
    const FigureWords& words = content.words;
    const bool series = std::holds_alternative<SeriesCaption>(content.field.Caption());
    return {
        words.measuredTitle, series ? words.aboveTheory : words.aboveSolution, words.belowTheory,
        FilledPattern(words.largest, {{"volts", FigureNumber(LargestDifference(content), words)}})};
}

// A single point gives no line to draw or measure. Counting, drawing and labelling all ask this
// same question, so that the numbers in the caption agree with the lines on the page.
bool Drawn(const TankLine& line) { return line.points.size() >= 2; }

// Called both by MeasureMargins and by AddCaption, so the room reserved and the text drawn come
// from the same strings.
std::vector<std::string> CaptionLines(const FigureContent& content) {
    int equipotentials = 0, fieldLines = 0;
    for (const TankLine& line : content.lines)
        if (Drawn(line)) (line.kind == LineKind::Equipotential ? equipotentials : fieldLines)++;
    const FigureWords& words = content.words;
    // A visitor with one overload for each caption type. A type added to the variant without an
    // overload here fails to compile at std::visit.
    struct FieldCaptionText {
        const FigureWords& words;
        std::string operator()(const SeriesCaption& series) const {
            return FilledPattern(words.seriesCaption,
                                 {{"length", std::to_string(series.length)},
                                  {"height", std::to_string(series.height)},
                                  {"harmonics", std::to_string(series.harmonics)}});
        }
        std::string operator()(const LayoutCaption& layout) const {
            return FilledPattern(words.layoutCaption, {{"name", layout.name},
                                                       {"length", std::to_string(layout.length)},
                                                       {"height", std::to_string(layout.height)}});
        }
    };
    const FieldCaptionText fieldCaption{words};
    return {std::visit(fieldCaption, content.field.Caption()),
            FilledPattern(words.linesCaption, {{"equipotentials", std::to_string(equipotentials)},
                                               {"fieldLines", std::to_string(fieldLines)}})};
}

// The room the texts need around the tank at a label size; none of it scales with the
// tank.
struct Margins {
    double left, right, top, bottom;  // around the tank, for the plates and their labels
    double legendWidth, legendHeight;
    double scaleBarHeight;
    double captionWidth, captionHeight;
};

// Widths come from the very strings drawn later, at the same label size, so a changed text moves
// the layout by itself. Heights are line counts times a spacing and have to follow AddLegend and
// AddScaleBar by hand.
Margins MeasureMargins(const FigureContent& content, double font) {
    const FigureWords& words = content.words;
    // At label size 10 this is 3.5 for the bar, 6 for the gap and 10 to spare, 19.5 in all. The
    // label's own width is added at the left and right, one more label size above and below.
    const double around = font * (0.35 + 0.6) + font;  // plate bar, gap, room
    double legendWidth = TextWidth(BandLegendTitle(content.vmax, words), font);
    // The 1.5 label sizes are the colour box and the space after it, the same offset at which
    // AddLegend starts its texts.
    for (const std::string& text : BandLegendTexts(content.vmax, words))
        legendWidth = std::max(legendWidth, font * 1.5 + TextWidth(text, font));
    double legendLines = 11;
    double scaleBarHeight = 0;
    if (!content.measurements.empty()) {
        for (const std::string& text : MeasurementLegendTexts(content))
            legendWidth = std::max(legendWidth, font * 1.5 + TextWidth(text, font));
        legendLines += 4.5;
        scaleBarHeight = font * 2;
    }
    double captionWidth = 0;
    const std::vector<std::string> caption = CaptionLines(content);
    for (const std::string& line : caption)
        captionWidth = std::max(captionWidth, TextWidth(line, font));
    const std::vector<WallPlate> plates = content.field.Plates();
    // A side without a plate keeps the room for bar and gap but needs no width for a label.
    const auto labelWidth = [&](TankSide side) {
        const std::optional<WallPlate> plate = PlateOn(plates, side);
        return plate ? TextWidth(PlateText(*plate, words), font) : 0.0;
    };
    // In the order of the members of Margins. All of them are doubles, so two swapped values would
    // compile unnoticed.
    return {around + labelWidth(TankSide::Left),
            around + labelWidth(TankSide::Right),
            around + font,
            around + font,
            legendWidth + font,
            font * kLegendSpacing * legendLines + font,
            scaleBarHeight,
            captionWidth,
            font * kCaptionSpacing * caption.size()};
}

// The figure with its top-left corner at (edgeX, edgeY), the page ending `edge` beyond it.
FigureLayout PlaceFigure(const Margins& margins, const Field& field, double scale, double font,
                         double edgeX, double edgeY) {
    FigureLayout layout;
    layout.scale = scale;
    layout.font = font;
    layout.tankX = edgeX + margins.left;
    layout.tankY = edgeY + margins.top;
    const double tankWidth = field.Length() * scale, tankHeight = field.Height() * scale;
    layout.legendX = layout.tankX + tankWidth + margins.right;
    layout.scaleBarY = layout.tankY + tankHeight + margins.bottom + font / 2;
    // The legend starts level with the tank's top and may reach further down than the tank with
    // its plates and scale bar. The caption goes under whichever ends lower.
    const double bodyHeight =
        std::max(tankHeight + margins.bottom + margins.scaleBarHeight, margins.legendHeight);
    layout.captionY = layout.tankY + bodyHeight + font;
    // A long caption may run past the legend, so the wider of the two sets the page width. Both
    // positions already include the left edge; adding edgeX leaves the same space on the right.
    layout.width =
        std::max(layout.legendX + margins.legendWidth, layout.tankX + margins.captionWidth) + edgeX;
    layout.height = layout.captionY + margins.captionHeight + edgeY;
    return layout;
}

FigureLayout ScreenLayout(const FigureContent& content, double unitsPerTankPixel) {
    const double longer =
        std::max(content.field.Length(), content.field.Height()) * unitsPerTankPixel;
    // Labels keep size 9 until the tank's longer side reaches 400 units and then grow with it: at
    // 800 units they are 18, and line widths, markers and gaps follow.
    const double font = 9 * std::max(1.0, longer / 400);
    return PlaceFigure(MeasureMargins(content, font), content.field, unitsPerTankPixel, font,
                       font / 2, font / 2);
}

// Keeps the labels at size 9 and varies the scale instead: it finds the largest scale at which the
// tank fits A4 in either orientation, then lays the figure out again, centred on that page.
FigureLayout PaperLayout(const FigureContent& content) {
    // Page units are points, 72 to the inch, so the margin of 15 mm is about 42.5 units.
    constexpr double kA4Short = 595.276, kA4Long = 841.89, kMargin = 15 / 25.4 * 72, kFont = 9;
    const Margins margins = MeasureMargins(content, kFont);
    // A tank without extent counts as one pixel, so that `fit` does not divide by zero.
    const double length = std::max(1, content.field.Length());
    const double height = std::max(1, content.field.Height());
    // The figure at scale 0, and what each tank pixel adds across and down.
    const FigureLayout bare = PlaceFigure(margins, content.field, 0, kFont, 0, 0);
    const double fixedWidth = margins.left + margins.right + margins.legendWidth;
    // At scale 0 the body is as high as the legend or as the bottom margin with the scale bar,
    // whichever is larger. Taking that out and putting the margin and scale bar back leaves the
    // height that really adds to the tank's, so a tall legend does not shrink the tank.
    const double fixedHeight =
        bare.height - std::max(margins.bottom + margins.scaleBarHeight, margins.legendHeight) +
        margins.bottom + margins.scaleBarHeight;
    const auto fit = [&](double pageWidth, double pageHeight) {
        // The tighter direction decides. Where the texts alone overfill the page the quotient is
        // negative, and the outer max keeps the scale at 0.
        return std::max(0.0, std::min((pageWidth - 2 * kMargin - fixedWidth) / length,
                                      (pageHeight - 2 * kMargin - fixedHeight) / height));
    };
    const double portrait = fit(kA4Short, kA4Long), landscape = fit(kA4Long, kA4Short);
    // Strictly greater here and below, so that equal scales stay portrait and width and height
    // agree on the orientation.
    const double pageWidth = landscape > portrait ? kA4Long : kA4Short;
    const double pageHeight = landscape > portrait ? kA4Short : kA4Long;
    const double scale = std::max(portrait, landscape);
    // Laid out in the corner first to learn its full size. Half of what the page has left in each
    // direction becomes the edge of the final layout.
    const FigureLayout natural = PlaceFigure(margins, content.field, scale, kFont, 0, 0);
    FigureLayout layout =
        PlaceFigure(margins, content.field, scale, kFont, (pageWidth - natural.width) / 2,
                    (pageHeight - natural.height) / 2);
    // PlaceFigure arrives at these values but for rounding; setting them makes the page exactly
    // A4.
    layout.width = pageWidth;
    layout.height = pageHeight;
    return layout;
}

// Builds the items in drawing order.
class FigureBuilder {
public:
    FigureBuilder(const FigureContent& content, const FigureLayout& layout)
        : content_(content), layout_(layout) {}

    // Good for one call on a builder, since it moves the finished figure out at the end. The order
    // fixes both what covers what and who claims room first: electrode labels, then level labels,
    // then axis labels.
    FigureDescription Build() {
        figure_.width = layout_.width;
        figure_.height = layout_.height;
        AddBands();
        AddEquipotentials();
        AddFieldLines();
        // Null for a field without an electrode layout; the steps for electrodes, insulators and
        // insulating walls are then left out.
        const ElectrodeLayout* layout = content_.field.Electrodes();
        if (layout) {
            // Has to run before the first label is placed, because Clear consults these shapes.
            AvoidElectrodes(*layout);
            AddInsulators(*layout);
            AddElectrodes(*layout);
            AddInsulatingWalls(*layout);
        }
        AddPlates();
        // The labels keep off the measured points' markers where they find room, and are
        // drawn over them where they do not.
        if (!content_.measurements.empty()) {
            AvoidMeasurements();
            AddMeasurements();
        }
        if (layout) AddElectrodeLabels(*layout);
        AddLabels();
        if (content_.axes) AddAxes(*content_.axes);
        AddLegend();
        AddCaption();
        if (!content_.measurements.empty()) AddScaleBar();
        return std::move(figure_);
    }

private:
    // The shape's type is deduced from the argument and selects what is emplaced, so callers pass
    // the exact item type, such as FigurePath or FigureCircle.
    template <typename Shape>
    void Add(FigurePart part, Shape shape) {
        FigureItem& item = figure_.items.emplace_back();
        item.part = part;
        item.shape.template emplace<Shape>(std::move(shape));
    }

    // `text` at `size` with the middle of its height at `middleY`.
    Box AddText(FigurePart part, const std::string& text, double x, double middleY,
                TextAnchor anchor, double size) {
        // The middle between ascent and descent lies (ascent - descent) / 2 above the baseline, so
        // the baseline goes that far below middleY. With ascent 900, descent 200 and 1000 units
        // per em, size 10 puts it 3.5 lower.
        const FontMetrics& font = DejaVuSansMetrics();
        const double baseline =
            middleY + (font.ascent - font.descent) / 2.0 * size / font.unitsPerEm;
        const double width = TextWidth(text, size);
        const double start = x - width * (anchor == TextAnchor::Start    ? 0
                                          : anchor == TextAnchor::Middle ? 0.5
                                                                         : 1);
        Add(part, FigureText{text, {x, baseline}, anchor, size, width, kBlack});
        // The box is one text size high about middleY, whatever the letters. Its left edge is
        // worked out from the anchor, while the text item keeps x and the anchor as given.
        return {start, middleY - size / 2, start + width, middleY + size / 2};
    }

    void AddBands() {
        // Grid points run from 0 to the length inclusive, so a length of 400 gives 401 columns.
        const int columns = content_.grid.Length() + 1, rows = content_.grid.Height() + 1;
        FigureImage& bands = figure_.bands;
        bands.columns = columns;
        bands.rows = rows;
        // Three values for each pixel, row by row from the top. Widening the first factor keeps
        // the product for a large grid from overflowing int.
        bands.rgb.reserve(static_cast<std::size_t>(columns) * rows * 3);
        const double bandWidth = BandWidth(content_.vmax);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const ColorValue color = MapColor(content_.grid.At(x, y), bandWidth);
                bands.rgb.insert(bands.rgb.end(), {RedOf(color), GreenOf(color), BlueOf(color)});
            }
        }
        // Each pixel centred on its grid point.
        const FigurePoint corner = layout_.Place({-0.5, -0.5});
        // With a length of 4 the five columns cover x from -0.5 to 4.5, so the image reaches half
        // a tank pixel past each wall.
        bands.x = corner.x;
        bands.y = corner.y;
        bands.width = columns * layout_.scale;
        bands.height = rows * layout_.scale;
    }

    std::vector<FigurePoint> Placed(const std::vector<LinePoint>& points) const {
        std::vector<FigurePoint> placed;
        placed.reserve(points.size());
        for (const LinePoint point : points) placed.push_back(layout_.Place(point));
        return placed;
    }

    // A line in `core` over a wider casing, so that it shows on every band colour.
    void AddCased(FigurePart part, std::vector<FigurePoint> points, FigureColor core,
                  FigureColor casing, double width) {
        // The casing goes first so that the core lies on it, and 2.4 times the width leaves 0.7
        // widths showing on either side. The points are copied here because the next line moves
        // them away.
        Add(part, FigurePath{points, false, std::nullopt, casing, width * 2.4});
        Add(part, FigurePath{std::move(points), false, std::nullopt, core, width});
    }

    void AddEquipotentials() {
        for (const TankLine& line : content_.lines) {
            if (line.kind != LineKind::Equipotential || !Drawn(line)) continue;
            // Counts lines, not levels: a level that falls into two separate lines counts twice,
            // as it does in the caption.
            ++figure_.equipotentials;
            AddCased(FigurePart::Equipotential, Placed(line.points), kBlack, kWhite,
                     layout_.LineWidth());
        }
    }

    // The point halfway along a line, and the direction it runs there.
    static std::pair<FigurePoint, double> Halfway(const std::vector<FigurePoint>& points) {
        // Two passes: the first sums the length, the second walks until half of it is reached. The
        // result is the middle of the segment found there, not the exact halfway point: segments
        // of 6 and 4 have half 5, reached in the first, which gives the point at 3. Place and
        // direction thus belong to one segment.
        double length = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        double reached = 0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const FigurePoint a = points[i - 1], b = points[i];
            reached += std::hypot(b.x - a.x, b.y - a.y);
            // The second test makes the last segment answer even if the running sum should fall
            // short of half.
            if (reached >= length / 2 || i + 1 == points.size())
                return {{(a.x + b.x) / 2, (a.y + b.y) / 2}, std::atan2(b.y - a.y, b.x - a.x)};
        }
        return {points.front(), 0};
    }

    // White lines cased in black, the inverse of the equipotentials, each with an
    // arrowhead halfway along pointing the way the field goes.
    void AddFieldLines() {
        const double arrow = layout_.font * 0.7, width = layout_.LineWidth() * 0.8;
        std::vector<FigurePath> arrows;
        for (const TankLine& line : content_.lines) {
            if (line.kind != LineKind::Field || !Drawn(line)) continue;
            ++figure_.fieldLines;
            std::vector<FigurePoint> points = Placed(line.points);
            double length = 0;
            for (std::size_t i = 1; i < points.size(); ++i)
                length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
            // A head takes at most a quarter of its line: at label size 10 it is 7 long, and lines
            // shorter than 28 go without one.
            if (length >= 4 * arrow) {
                // Named apart: the lambda below captures them, which clang 14 refuses for
                // structured bindings.
                const auto halfway = Halfway(points);
                const FigurePoint middle = halfway.first;
                const double angle = halfway.second;
                const double c = std::cos(angle), s = std::sin(angle);
                // Turns a position given along and across the line into page coordinates. The tip
                // lies half a head in front of `middle`, the two base corners half a head behind
                // it and 0.4 of a head to either side.
                const auto turned = [&](double along, double across) {
                    return FigurePoint{middle.x + along * c - across * s,
                                       middle.y + along * s + across * c};
                };
                FigurePath head{{turned(arrow / 2, 0), turned(-arrow / 2, arrow * 0.4),
                                 turned(-arrow / 2, -arrow * 0.4)},
                                true,
                                kWhite,
                                kBlack,
                                width};
                // `middle` lies inside the triangle, so a box that starts there and grows to take
                // in the three corners is exactly the box around the head.
                Box box{middle.x, middle.y, middle.x, middle.y};
                for (const FigurePoint p : head.points)
                    box = {std::min(box.left, p.x), std::min(box.top, p.y),
                           std::max(box.right, p.x), std::max(box.bottom, p.y)};
                obstacles_.push_back(box);
                arrows.push_back(std::move(head));
            }
            AddCased(FigurePart::FieldLine, std::move(points), kWhite, kBlack, width);
        }
        // Added after all the lines, so that no field line drawn later crosses a head.
        for (FigurePath& head : arrows) Add(FigurePart::Arrow, std::move(head));
    }

    static FigurePath Rectangle(double x, double y, double width, double height,
                                std::optional<FigureColor> fill, std::optional<FigureColor> stroke,
                                double strokeWidth) {
        return {{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}},
                true,
                fill,
                stroke,
                strokeWidth};
    }

    Box TankBox() const {
        const FigurePoint far =
            layout_.Place({double(content_.field.Length()), double(content_.field.Height())});
        return {layout_.tankX, layout_.tankY, far.x, far.y};
    }

    // Insulators in grey with a grey outline, under the electrodes, which win over them.
    void AddInsulators(const ElectrodeLayout& layout) {
        const double width = layout_.LineWidth();
        for (const Insulator& insulator : layout.insulators) {
            // The shapes are told apart by type. The last branch takes what remains with std::get,
            // which throws if a further kind of shape should reach it.
            if (const auto* disc = std::get_if<DiscShape>(&insulator.shape)) {
                Add(FigurePart::Insulator,
                    FigureCircle{layout_.Place({disc->centre.x, disc->centre.y}),
                                 disc->radius * layout_.scale, kInsulatorGrey, kPlateGrey, width});
            } else if (const auto* ring = std::get_if<RingShape>(&insulator.shape)) {
                AddRing(FigurePart::Insulator, *ring, kInsulatorGrey, kPlateGrey);
            } else {
                const auto& rectangle = std::get<RectangleShape>(insulator.shape);
                const FigurePoint from = layout_.Place({rectangle.from.x, rectangle.from.y});
                const FigurePoint to = layout_.Place({rectangle.to.x, rectangle.to.y});
                // The two corners may come in either order: the smaller coordinates and the
                // absolute differences give the same upright rectangle.
                Add(FigurePart::Insulator,
                    Rectangle(std::min(from.x, to.x), std::min(from.y, to.y),
                              std::fabs(to.x - from.x), std::fabs(to.y - from.y), kInsulatorGrey,
                              kPlateGrey, width));
            }
        }
    }

    // Each electrode in copper, in its shape.
    void AddElectrodes(const ElectrodeLayout& layout) {
        const double width = layout_.LineWidth();
        const double scale = layout_.scale;
        for (const Electrode& electrode : layout.electrodes) {
            if (const auto* bar = std::get_if<BarShape>(&electrode.shape)) {
                // (ux, uy) becomes the unit vector along the bar, and (nx, ny) half the width at
                // right angles to it. A bar from (10, 20) to (50, 20) of width 4 has n = (0, 2)
                // and the corners (10, 22), (50, 22), (50, 18) and (10, 18).
                double ux = bar->to.x - bar->from.x, uy = bar->to.y - bar->from.y;
                const double length = std::sqrt(ux * ux + uy * uy);
                // A bar whose ends coincide has no direction; taking (1, 0) avoids dividing by
                // zero.
                ux = length > 0 ? ux / length : 1;
                uy = length > 0 ? uy / length : 0;
                const double nx = -uy * bar->width / 2, ny = ux * bar->width / 2;
                Add(FigurePart::Electrode,
                    FigurePath{{layout_.Place({bar->from.x + nx, bar->from.y + ny}),
                                layout_.Place({bar->to.x + nx, bar->to.y + ny}),
                                layout_.Place({bar->to.x - nx, bar->to.y - ny}),
                                layout_.Place({bar->from.x - nx, bar->from.y - ny})},
                               true,
                               kElectrodeCopper,
                               kBlack,
                               width});
            } else if (const auto* disc = std::get_if<DiscShape>(&electrode.shape)) {
                Add(FigurePart::Electrode,
                    FigureCircle{layout_.Place({disc->centre.x, disc->centre.y}),
                                 disc->radius * scale, kElectrodeCopper, kBlack, width});
            } else {
                AddRing(FigurePart::Electrode, std::get<RingShape>(electrode.shape),
                        kElectrodeCopper, kBlack);
            }
        }
    }

    // A ring as a band of its colour between its two outlines.
    void AddRing(FigurePart part, const RingShape& ring, FigureColor fill, FigureColor outline) {
        const double scale = layout_.scale;
        const FigurePoint centre = layout_.Place({ring.centre.x, ring.centre.y});
        // One circle stroked as wide as the band: inner 10 and outer 14 give radius 12 and stroke
        // 4, which covers 10 to 14. The circle has no fill, so the colour bands inside the hole
        // stay visible.
        Add(part, FigureCircle{centre, (ring.inner + ring.outer) / 2 * scale, std::nullopt, fill,
                               (ring.outer - ring.inner) * scale});
        for (const double radius : {ring.inner, ring.outer})
            Add(part,
                FigureCircle{centre, radius * scale, std::nullopt, outline, layout_.LineWidth()});
    }

    // Each electrode's voltage on a white box, a floating one's its solved voltage, to the
    // digits shown on screen: above the electrode, below, right or left of it, the first
    // place inside the tank clear of the other labels, the markers and the electrodes; else
    // the first clear of all but the markers; else the first inside.
    void AddElectrodeLabels(const ElectrodeLayout& layout) {
        const double width = layout_.LineWidth();
        const Box tank = TankBox();
        const double font = layout_.font, pad = font * 0.2, gap = font * 0.4;
        const ShownValues shown(content_.field);
        for (std::size_t i = 0; i < layout.electrodes.size(); ++i) {
            const Electrode& electrode = layout.electrodes[i];
            // The index ties the layout's electrode to the field's voltage, so both must count the
            // electrodes in the same order.
            const double volts = content_.field.ElectrodeVolts(i);
            const std::string text =
                electrode.volts
                    ? VoltText(volts, content_.words)
                    : FilledPattern(content_.words.floating,
                                    {{"volts", shown.Text(volts, content_.words.decimal)}});
            const ShapeBounds bounds = ElectrodeBounds(electrode);
            const FigurePoint corner = layout_.Place({bounds.left, bounds.top});
            const FigurePoint far = layout_.Place({bounds.right, bounds.bottom});
            // At label size 10 half the height is 5 + 2 = 7 and the gap is 4, so a box above an
            // electrode has its middle 11 over the electrode's top.
            const double halfWidth = TextWidth(text, font) / 2 + pad, halfHeight = font / 2 + pad;
            const double middleX = (corner.x + far.x) / 2, middleY = (corner.y + far.y) / 2;
            const FigurePoint places[] = {{middleX, corner.y - gap - halfHeight},
                                          {middleX, far.y + gap + halfHeight},
                                          {far.x + gap + halfWidth, middleY},
                                          {corner.x - gap - halfWidth, middleY}};
            std::optional<Box> chosen, inside;
            // The first pass wants places clear of everything, the second forgives the markers.
            // Both `chosen` and `inside` keep their first value, so the order of `places` is the
            // order of preference.
            for (const bool avoidMarkers : {true, false}) {
                for (const FigurePoint at : places) {
                    // Slides the box sideways into the tank for an electrode near a side wall. In
                    // a tank narrower than the box the upper limit would fall below the lower one,
                    // which std::clamp does not allow, hence the max; Within then turns the box
                    // down.
                    const double x =
                        std::clamp(at.x, tank.left + halfWidth,
                                   std::max(tank.left + halfWidth, tank.right - halfWidth));
                    const Box box{x - halfWidth, at.y - halfHeight, x + halfWidth,
                                  at.y + halfHeight};
                    if (!box.Within(tank)) continue;
                    if (!inside) inside = box;
                    if (!chosen && Clear(box, avoidMarkers)) chosen = box;
                }
            }
            if (!chosen) chosen = inside;
            // None of the places lies within the tank, for instance because it is too small for
            // the text. The label then goes above the electrode regardless, so that no electrode
            // is left without its voltage.
            if (!chosen) {
                const double y = corner.y - gap - halfHeight;
                chosen =
                    Box{middleX - halfWidth, y - halfHeight, middleX + halfWidth, y + halfHeight};
            }
            const Box box = *chosen;
            Add(FigurePart::ElectrodeLabel,
                Rectangle(box.left, box.top, box.right - box.left, box.bottom - box.top, kWhite,
                          kBlack, width / 2));
            AddText(FigurePart::ElectrodeLabel, text, (box.left + box.right) / 2,
                    (box.top + box.bottom) / 2, TextAnchor::Middle, font);
            // Recorded at once, so that the next electrode's label already keeps off this one.
            obstacles_.push_back(box);
        }
    }

    // Whether a label's box keeps clear of the labels and arrowheads placed, of the
    // electrodes' shapes and, unless told otherwise, of the measured points' markers.
    bool Clear(const Box& box, bool avoidMarkers = true) const {
        // Knows just what has been recorded so far, so a caller has to record each label before it
        // tests a place for the next.
        const auto overlaps = [&](const Box& other) { return box.Overlaps(other); };
        if (std::any_of(obstacles_.begin(), obstacles_.end(), overlaps)) return false;
        if (avoidMarkers && std::any_of(markers_.begin(), markers_.end(), overlaps)) return false;
        return std::none_of(shapes_.begin(), shapes_.end(),
                            [&](const ShapeObstacle& shape) { return shape.Overlaps(box); });
    }

    // The marker of each measured point, as AddMarker draws it, as an obstacle.
    void AvoidMeasurements() {
        const double largest = LargestDifference(content_);
        for (const FigureMeasurement& point : content_.measurements) {
            const FigurePoint at = layout_.Place({point.x, point.y});
            // The extra line width makes room for the outline, half of which lies outside the
            // radius.
            const double radius = MarkerRadius(point.difference, largest) + layout_.LineWidth();
            markers_.push_back({at.x - radius, at.y - radius, at.x + radius, at.y + radius});
        }
    }

    // Each electrode's shape, as the labels keep off it: a disc or a ring as such, a bar by
    // its four corners' box.
    void AvoidElectrodes(const ElectrodeLayout& layout) {
        const double scale = layout_.scale;
        for (const Electrode& electrode : layout.electrodes) {
            if (const auto* disc = std::get_if<DiscShape>(&electrode.shape)) {
                // Centres and radii are turned into page units here, the units of the label boxes
                // they are compared with.
                shapes_.push_back(
                    {layout_.Place({disc->centre.x, disc->centre.y}), 0, disc->radius * scale, {}});
            } else if (const auto* ring = std::get_if<RingShape>(&electrode.shape)) {
                shapes_.push_back({layout_.Place({ring->centre.x, ring->centre.y}),
                                   ring->inner * scale,
                                   ring->outer * scale,
                                   {}});
            } else {
                const ShapeBounds bounds = ElectrodeBounds(electrode);
                const FigurePoint a = layout_.Place({bounds.left, bounds.top});
                const FigurePoint b = layout_.Place({bounds.right, bounds.bottom});
                shapes_.push_back({{}, 0, 0, Box{a.x, a.y, b.x, b.y}});
            }
        }
    }

    // An insulating wall as a thin line hatched on its outside, unlike a plate's bar.
    void AddInsulatingWalls(const ElectrodeLayout& layout) {
        const Box tank = TankBox();
        const double width = layout_.LineWidth(), tick = layout_.PlateBar() * 1.5;
        struct Side {
            const Wall& wall;
            FigurePoint from, to;
            double outX, outY;
        };
        // The last two numbers are the unit step out of the tank with y running down, so the top
        // wall has (0, -1). Each ends up as the direction in which its ticks stand off the wall.
        const Side sides[] = {
            {layout.top, {tank.left, tank.top}, {tank.right, tank.top}, 0, -1},
            {layout.right, {tank.right, tank.top}, {tank.right, tank.bottom}, 1, 0},
            {layout.bottom, {tank.left, tank.bottom}, {tank.right, tank.bottom}, 0, 1},
            {layout.left, {tank.left, tank.top}, {tank.left, tank.bottom}, -1, 0}};
        for (const Side& side : sides) {
            // A Wall that tests false is an insulating one, the kind drawn here.
            if (side.wall) continue;
            Add(FigurePart::Wall, FigurePath{{side.from, side.to}, false, {}, kBlack, width});
            const double length =
                std::fabs(side.to.x - side.from.x) + std::fabs(side.to.y - side.from.y);
            // Divides the wall into whole steps of at least 1.5 ticks where it is long enough, and
            // into no fewer than one, so that `t` does not divide by zero. At label size 9 a wall
            // of 400 units gets 56 steps of about 7.1 and, with both ends, 57 ticks.
            const int ticks = std::max(1, static_cast<int>(length / (tick * 1.5)));
            for (int k = 0; k <= ticks; ++k) {
                const double t = double(k) / ticks;
                const FigurePoint at{side.from.x + t * (side.to.x - side.from.x),
                                     side.from.y + t * (side.to.y - side.from.y)};
                // Slanted ticks, the same way along every wall.
                const double slant = side.outX != 0 ? side.outX : side.outY;
                Add(FigurePart::Wall,
                    FigurePath{{at,
                                {at.x + side.outX * tick + (side.outY != 0 ? -slant * tick : 0),
                                 at.y + side.outY * tick + (side.outX != 0 ? slant * tick : 0)}},
                               false,
                               {},
                               kBlack,
                               width / 2});
            }
        }
    }

    // The plates as bars along the tank's walls, each named with its voltage where it
    // stands, outside the tank.
    void AddPlates() {
        const Box tank = TankBox();
        const double bar = layout_.PlateBar(), gap = layout_.PlateGap();
        // The bars run one thickness past the tank at both ends, so that two plates meeting at a
        // corner fill it.
        const double across = tank.right - tank.left + 2 * bar;
        const double down = tank.bottom - tank.top + 2 * bar;
        const std::vector<WallPlate> plates = content_.field.Plates();
        for (const WallPlate& plate : plates) {
            switch (plate.side) {
                case TankSide::Top:
                    Add(FigurePart::Plate,
                        Rectangle(tank.left - bar, tank.top - bar, across, bar, kPlateGrey, {}, 0));
                    break;
                case TankSide::Right:
                    Add(FigurePart::Plate,
                        Rectangle(tank.right, tank.top - bar, bar, down, kPlateGrey, {}, 0));
                    break;
                case TankSide::Bottom:
                    Add(FigurePart::Plate,
                        Rectangle(tank.left - bar, tank.bottom, across, bar, kPlateGrey, {}, 0));
                    break;
                case TankSide::Left:
                    Add(FigurePart::Plate,
                        Rectangle(tank.left - bar, tank.top - bar, bar, down, kPlateGrey, {}, 0));
                    break;
            }
        }
        const double middleX = (tank.left + tank.right) / 2, middleY = (tank.top + tank.bottom) / 2;
        const double font = layout_.font;
        // The labels wait for a second loop so that all the bars lie under them.
        for (const WallPlate& plate : plates) {
            const std::string text = PlateText(plate, content_.words);
            switch (plate.side) {
                case TankSide::Top:
                    obstacles_.push_back(AddText(FigurePart::PlateLabel, text, middleX,
                                                 tank.top - bar - gap, TextAnchor::Middle, font));
                    break;
                case TankSide::Right:
                    obstacles_.push_back(AddText(FigurePart::PlateLabel, text,
                                                 tank.right + bar + gap, middleY, TextAnchor::Start,
                                                 font));
                    break;
                case TankSide::Bottom:
                    obstacles_.push_back(AddText(FigurePart::PlateLabel, text, middleX,
                                                 tank.bottom + bar + gap, TextAnchor::Middle,
                                                 font));
                    break;
                case TankSide::Left:
                    obstacles_.push_back(AddText(FigurePart::PlateLabel, text,
                                                 tank.left - bar - gap, middleY, TextAnchor::End,
                                                 font));
                    break;
            }
        }
    }

    // Ticks inside the tank along its bottom and left sides at 1, 2 or 5 times a power of
    // ten of the unit, some four to a shorter side, each numbered on a white box where it
    // keeps clear of the other labels, the arrowheads and the markers, and the axes named
    // "x (cm)" at the bottom's right end and "y (cm)" at the left side's foot (y runs down
    // from the top wall). The lines' labels come first: a number gives way to them.
    void AddAxes(const FigureUnit& unit) {
        const double length = content_.field.Length(), height = content_.field.Height();
        // Written as a negation so that a NaN is turned away along with zero and negative values:
        // the logarithm below needs a positive target.
        if (!(unit.pixels > 0) || length <= 0 || height <= 0) return;
        const Box tank = TankBox();
        const double font = layout_.font * 0.8, pad = font * 0.2, tick = layout_.font * 0.5;
        const double width = layout_.LineWidth();
        // A quarter of the shorter side, in units. A side of 200 pixels at 10 to the unit is 20
        // units long: target 5, decade 1, step 5, and ticks at 5, 10 and 15. A target of 7 matches
        // none of the factors and keeps the step of 10.
        const double target = std::min(length, height) / unit.pixels / 4;
        const double decade = std::pow(10.0, std::floor(std::log10(target)));
        double step = decade * 10;
        // The factors fall, so the last one that still reaches the target wins, which is the
        // smallest.
        for (const double times : {5.0, 2.0, 1.0})
            if (decade * times >= target) step = decade * times;
        // Holds the axis labels set so far. `label` tests against it as well as through Clear, and
        // the shared obstacles receive the whole list at the end.
        std::vector<Box> placed;
        const auto label = [&](const std::string& text, double x, double middleY,
                               TextAnchor anchor) {
            const double textWidth = TextWidth(text, font);
            const double start = anchor == TextAnchor::Start    ? x
                                 : anchor == TextAnchor::Middle ? x - textWidth / 2
                                                                : x - textWidth;
            const Box box{start - pad, middleY - font / 2 - pad, start + textWidth + pad,
                          middleY + font / 2 + pad};
            // A label without room is left out, while its tick has been drawn all the same.
            if (!box.Within(tank) || !Clear(box) ||
                std::any_of(placed.begin(), placed.end(),
                            [&](const Box& other) { return box.Overlaps(other); }))
                return;
            placed.push_back(box);
            Add(FigurePart::Axis, Rectangle(box.left, box.top, box.right - box.left,
                                            box.bottom - box.top, kWhite, {}, 0));
            AddText(FigurePart::Axis, text, x, middleY, anchor, font);
        };
        const double xRow = tank.bottom - tick - pad - font / 2;
        const double yColumn = tank.left + tick + pad;
        // The names go before the numbers, so that a number which would run into a name is the one
        // to give way.
        label("x (" + unit.name + ")", tank.right - pad, xRow, TextAnchor::End);
        // Raised by one box height, the font size and two pads, to stand above the row of the x
        // numbers.
        label("y (" + unit.name + ")", yColumn, xRow - font - 2 * pad, TextAnchor::Start);
        // Starts at 1 and stops short of the length, so neither the corner nor the far wall gets a
        // tick. Multiplying k afresh, rather than adding steps up, keeps rounding errors from
        // piling up.
        for (int k = 1; k * step * unit.pixels < length; ++k) {
            const double x = layout_.Place({k * step * unit.pixels, height}).x;
            Add(FigurePart::Axis,
                FigurePath{{{x, tank.bottom}, {x, tank.bottom - tick}}, false, {}, kBlack, width});
            label(FigureNumber(k * step, content_.words), x, xRow, TextAnchor::Middle);
        }
        for (int k = 1; k * step * unit.pixels < height; ++k) {
            const double y = layout_.Place({0, k * step * unit.pixels}).y;
            Add(FigurePart::Axis,
                FigurePath{{{tank.left, y}, {tank.left + tick, y}}, false, {}, kBlack, width});
            label(FigureNumber(k * step, content_.words), yColumn, y, TextAnchor::Start);
        }
        obstacles_.insert(obstacles_.end(), placed.begin(), placed.end());
    }

    // A line on the page with the arc length at each vertex.
    struct Walk {
        std::vector<FigurePoint> points;
        std::vector<double> reached;

        // reached[i] is the length from the first vertex to vertex i. Both vectors thus have the
        // same size, and `reached` does not decrease, which the binary search in At needs. The
        // line must have at least one point; AddLabels passes drawn lines, which have two or more.
        explicit Walk(std::vector<FigurePoint> placed) : points(std::move(placed)) {
            reached.push_back(0);
            for (std::size_t i = 1; i < points.size(); ++i)
                reached.push_back(reached.back() + std::hypot(points[i].x - points[i - 1].x,
                                                              points[i].y - points[i - 1].y));
        }
        double Length() const { return reached.back(); }
        FigurePoint At(double along) const {
            // Finds the first vertex beyond `along` and interpolates from the one before it. With
            // reached {0, 3, 7}, along = 5 gives i = 2 and t = (5 - 3) / 4 = 0.5. Values before
            // the start or past the end give the end points.
            const auto after = std::upper_bound(reached.begin(), reached.end(), along);
            if (after == reached.end()) return points.back();
            if (after == reached.begin()) return points.front();
            const std::size_t i = static_cast<std::size_t>(after - reached.begin());
            const double span = reached[i] - reached[i - 1];
            const double t = span > 0 ? (along - reached[i - 1]) / span : 0;
            return {points[i - 1].x + t * (points[i].x - points[i - 1].x),
                    points[i - 1].y + t * (points[i].y - points[i - 1].y)};
        }
        // Whether the stretch from `from` to `to` keeps within `tolerance` of its chord,
        // and the chord is nearly as long as the stretch (no hairpin).
        bool Straight(double from, double to, double tolerance) const {
            const FigurePoint a = At(from), b = At(to);
            const double chord = std::hypot(b.x - a.x, b.y - a.y);
            // This also guards the division below: a stretch of positive length that passes the
            // test has a chord longer than zero.
            if (chord < 0.95 * (to - from)) return false;
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (reached[i] <= from || reached[i] >= to) continue;
                const FigurePoint p = points[i];
                // The cross product of the chord with the vertex's offset from `a`, divided by the
                // chord's length, is the vertex's distance from the straight line through both
                // ends.
                const double off =
                    std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / chord;
                if (off > tolerance) return false;
            }
            return true;
        }
    };

    // Each level once, at the first place that suits, trying its lines from the longest
    // and along each from its middle outwards.
    void AddLabels() {
        // Grouped by exact value, so the lines of one level must carry the identical double. The
        // map runs through the levels in rising order, which lets lower voltages claim room first.
        std::map<double, std::vector<Walk>> levels;
        for (const TankLine& line : content_.lines)
            if (line.kind == LineKind::Equipotential && Drawn(line))
                levels[line.value].emplace_back(Placed(line.points));
        const double size = layout_.font * 0.9, pad = layout_.font * 0.15;
        const Box tank = TankBox();
        for (auto& [level, walks] : levels) {
            // Stable, so that lines of equal length keep their order and the choice does not
            // depend on the library's sorting.
            std::stable_sort(walks.begin(), walks.end(),
                             [](const Walk& a, const Walk& b) { return a.Length() > b.Length(); });
            const std::string text = VoltText(level, content_.words);
            const double halfWidth = TextWidth(text, size) / 2 + pad;
            const double halfHeight = size / 2 + pad;
            const std::optional<FigurePoint> place = LabelPlace(walks, halfWidth, halfHeight, tank);
            if (!place) {
                ++figure_.unlabelledLevels;
                continue;
            }
            const Box box{place->x - halfWidth, place->y - halfHeight, place->x + halfWidth,
                          place->y + halfHeight};
            // From here on the labels of the remaining levels and the axis labels keep off this
            // one.
            obstacles_.push_back(box);
            Add(FigurePart::Label, Rectangle(box.left, box.top, box.right - box.left,
                                             box.bottom - box.top, kWhite, {}, 0));
            AddText(FigurePart::Label, text, place->x, place->y, TextAnchor::Middle, size);
        }
    }

    std::optional<FigurePoint> LabelPlace(const std::vector<Walk>& walks, double halfWidth,
                                          double halfHeight, const Box& tank) const {
        // The loops nest by importance: avoiding markers counts most, then a straight stretch,
        // then a longer line, then nearness to its middle. A slightly bent place free of markers
        // therefore beats a straight one over a marker. At label size 9 the two tolerances are
        // 2.16 and 5.4.
        const double step = layout_.font / 3;
        // Clear of the markers if there is room, over them if not; straight under the label
        // if the lines allow it, else nearly so.
        for (const bool avoidMarkers : {true, false})
            for (const double tolerance : {halfHeight * 2 / 5, halfHeight})
                for (const Walk& walk : walks) {
                    const double middle = walk.Length() / 2;
                    // The stretch under the label has to stay on the line. At label size 9, a
                    // length of 100 and a half width of 15 allow offsets from 0 to 33 in steps of
                    // 3; a line shorter than the label is wide gets no try at all.
                    for (double offset = 0; offset <= middle - halfWidth; offset += step) {
                        for (const double along : {middle - offset, middle + offset}) {
                            const FigurePoint at = walk.At(along);
                            const Box box{at.x - halfWidth, at.y - halfHeight, at.x + halfWidth,
                                          at.y + halfHeight};
                            // The box tests come first because Straight runs through all the
                            // vertices of the line.
                            if (!box.Within(tank) || !Clear(box, avoidMarkers)) continue;
                            if (!walk.Straight(along - halfWidth, along + halfWidth, tolerance))
                                continue;
                            return at;
                        }
                    }
                }
        return std::nullopt;
    }

    // A disc whose area grows with |difference|, up to that of the largest, holding "+"
    // where the measurement lies above the theory and "-" where below; white over black so
    // that it shows on every band.
    double MarkerRadius(double difference, double largest) const {
        const double biggest = layout_.font * 0.8, smallest = layout_.font * 0.3;
        // The square root makes the disc's area, not its radius, follow the difference: a quarter
        // of the largest gets half the span, 0.3 + 0.25 = 0.55 label sizes. When all differences
        // are 0 the share is 0, which avoids dividing by zero.
        const double share = largest > 0 ? std::sqrt(std::fabs(difference) / largest) : 0;
        return smallest + (biggest - smallest) * share;
    }

    void AddMarker(FigurePart part, FigurePoint at, double difference, double largest) {
        const double radius = MarkerRadius(difference, largest);
        const double width = layout_.LineWidth();
        Add(part, FigureCircle{at, radius, kWhite, kBlack, width});
        // A measurement that equals the field's value has no sign, so its disc stays empty.
        if (difference == 0) return;
        const double arm = radius * 0.6;
        // This stroke serves both signs; the upright one below turns the minus into a plus.
        Add(part, FigurePath{{{at.x - arm, at.y}, {at.x + arm, at.y}}, false, {}, kBlack, width});
        if (difference > 0)
            Add(part,
                FigurePath{{{at.x, at.y - arm}, {at.x, at.y + arm}}, false, {}, kBlack, width});
    }

    // The ten bands from the top one down, as the window's legend lists them, then white.
    void AddLegend() {
        const std::vector<std::string> texts = BandLegendTexts(content_.vmax, content_.words);
        const double font = layout_.font, line = font * kLegendSpacing, box = font;
        const double x = layout_.legendX, top = layout_.tankY;
        AddText(FigurePart::Legend, BandLegendTitle(content_.vmax, content_.words), x, top,
                TextAnchor::Start, font);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Row 0 shows band 9, the top one, and row 9 shows band 0; row 10 takes index 10, the
            // colour for values out of range. The texts are stored by band, hence texts[band] and
            // not texts[i].
            const std::size_t band = i < 10 ? 9 - i : 10;
            const double y = top + (i + 1) * line;
            Add(FigurePart::Legend,
                Rectangle(x, y - box / 2, box, box,
                          ColorOf(band < 10 ? kBandColors[band] : kOutOfRangeColor), kPlateGrey,
                          layout_.LineWidth() / 2));
            AddText(FigurePart::Legend, texts[band], x + box * 1.5, y, TextAnchor::Start, font);
        }
        if (content_.measurements.empty()) return;
        // The sample markers use the same yardstick as those in the tank, so that their sizes can
        // be compared.
        const double largest = LargestDifference(content_);
        const std::vector<std::string> measured = MeasurementLegendTexts(content_);
        double y = top + (texts.size() + 1.5) * line;
        AddText(FigurePart::Legend, measured[0], x, y, TextAnchor::Start, font);
        for (std::size_t i = 1; i < measured.size(); ++i) {
            y += line;
            // Markers of a quarter of the largest difference, so that they fit their lines.
            if (i < 3)
                AddMarker(FigurePart::Legend, {x + box / 2, y}, (i == 1 ? largest : -largest) / 4,
                          largest);
            AddText(FigurePart::Legend, measured[i], x + box * 1.5, y, TextAnchor::Start, font);
        }
    }

    void AddCaption() {
        // Starts at the middle of the first line. The step has to match captionHeight in
        // MeasureMargins, or the last line comes too near the page's end.
        double y = layout_.captionY;
        for (const std::string& line : CaptionLines(content_)) {
            AddText(FigurePart::Caption, line, layout_.tankX, y, TextAnchor::Start, layout_.font);
            y += layout_.font * kCaptionSpacing;
        }
    }

    void AddMeasurements() {
        // The same largest difference as in AvoidMeasurements, so that the boxes recorded there
        // fit the discs drawn here.
        const double largest = LargestDifference(content_);
        for (const FigureMeasurement& point : content_.measurements)
            AddMarker(FigurePart::Measurement, layout_.Place({point.x, point.y}), point.difference,
                      largest);
    }

    // The bar's length in measurement units: 1, 2 or 5 times a power of ten, the longest
    // that fits in a third of the tank's length.
    double ScaleBarUnits() const {
        // A third of the tank in measurement units, which must be positive for the logarithm. A
        // length of 600 pixels at 10 to the unit gives room 20 and a power of 10; 50 is too long,
        // 20 fits. Room 15 fits neither multiple and gives 10.
        const double room = content_.field.Length() / 3.0 / content_.measurementScale;
        const double units = std::pow(10.0, std::floor(std::log10(room)));
        for (const double step : {5.0, 2.0})
            if (units * step <= room) return units * step;
        return units;
    }

    // Under the tank's left end: the scale bar of the measurements' coordinates.
    void AddScaleBar() {
        const double units = ScaleBarUnits();
        // From units to tank pixels to page units. The text beside the bar names units and tank
        // pixels, which hold at whatever scale the page is drawn.
        const double length = units * content_.measurementScale * layout_.scale;
        const double x = layout_.tankX, y = layout_.scaleBarY, tick = layout_.font * 0.3;
        const double width = layout_.LineWidth() * 1.5;
        Add(FigurePart::ScaleBar,
            FigurePath{{{x, y - tick}, {x, y + tick}}, false, {}, kBlack, width});
        Add(FigurePart::ScaleBar, FigurePath{{{x, y}, {x + length, y}}, false, {}, kBlack, width});
        Add(FigurePart::ScaleBar,
            FigurePath{{{x + length, y - tick}, {x + length, y + tick}}, false, {}, kBlack, width});
        const FigureWords& words = content_.words;
        // A length of exactly 1 takes the singular wording.
        AddText(FigurePart::ScaleBar,
                FilledPattern(units == 1 ? words.scaleBarOne : words.scaleBarMany,
                              {{"units", FigureNumber(units, words)},
                               {"pixels", FigureNumber(units * content_.measurementScale, words)}}),
                x + length + layout_.font * 0.6, y, TextAnchor::Start, layout_.font);
    }

    // Both are references, so the content and the layout have to live until Build has returned.
    const FigureContent& content_;
    const FigureLayout& layout_;
    FigureDescription figure_;
    // A shape that labels keep off: a disc or ring about `centre` (inner 0 for a disc), or
    // a box.
    struct ShapeObstacle {
        FigurePoint centre;
        double inner = 0, outer = 0;
        std::optional<Box> box;

        // A disc or ring touches the label if the label's nearest point lies within the outer
        // radius and its farthest corner beyond the inner one. A label of 24 by 12 centred in a
        // hole of radius 20 has its corners about 13.4 from the centre and so stays clear. For a
        // disc the second test holds for a label of any extent.
        bool Overlaps(const Box& label) const {
            if (box) return label.Overlaps(*box);
            const double nearX = std::clamp(centre.x, label.left, label.right);
            const double nearY = std::clamp(centre.y, label.top, label.bottom);
            const double farX =
                std::max(std::fabs(label.left - centre.x), std::fabs(label.right - centre.x));
            const double farY =
                std::max(std::fabs(label.top - centre.y), std::fabs(label.bottom - centre.y));
            return std::hypot(nearX - centre.x, nearY - centre.y) < outer &&
                   std::hypot(farX, farY) > inner;
        }
    };

    std::vector<Box> obstacles_;         // arrowheads, plate labels and labels placed
    std::vector<Box> markers_;           // the measured points' markers
    std::vector<ShapeObstacle> shapes_;  // the electrodes
};

}  // namespace

FigureDescription DescribeScreenFigure(const FigureContent& content, double unitsPerTankPixel) {
    // The layout is a temporary that lives to the end of this full expression, long enough for
    // Build. A builder kept in a variable would be left with a dangling reference.
    return FigureBuilder(content, ScreenLayout(content, unitsPerTankPixel)).Build();
}

FigureDescription DescribeFigure(const FigureContent& content, FigurePage page) {
    // On screen one page unit is one tank pixel; the paper layout picks its own scale to suit A4.
    if (page == FigurePage::Screen) return DescribeScreenFigure(content, 1);
    return FigureBuilder(content, PaperLayout(content)).Build();
}
