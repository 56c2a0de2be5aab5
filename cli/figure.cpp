/*
 * Draws the tank's potential map with its lines, plates, legend, caption and measurements through
 * cairo, as an SVG or a one-page PDF. Both writers measure the labels first, turn those margins
 * into a FigureLayout, open a surface that streams its bytes to the OutputFile, and hand it to
 * Render. The drawing functions share that layout and one cairo context, and map a tank point to
 * the page as tankX + x * scale, tankY + y * scale. Font, colour and line width stay set on the
 * context between calls, so text must be measured and shown under the same font. Write errors
 * surface after cairo has finished.
 */
#include "figure.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

#include "bandcolor.h"
#include "colorchannels.h"

namespace {

// Where the figure's parts go, in the surface's units (SVG pixels, PDF points).
struct FigureLayout {
    double width = 0;   // of the page
    double height = 0;  // of the page
    double tankX = 0;   // the tank's corner (0, 0) on the page
    double tankY = 0;
    double scale = 1;  // page units per tank pixel
    double font = 9;   // label size; line widths follow it
    // Left edge of the legend's colour boxes and of its headings.
    double legendX = 0;
    // Height of the bar's horizontal stroke, on which its text is centred too.
    double scaleBarY = 0;
    double captionY = 0;  // middle of the caption's first line
};

// Cairo's objects, destroyed however the drawing ends.
using SurfaceOwner = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextOwner = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Channels from 0 to 1, as cairo takes them.
struct Rgb {
    double r, g, b;
};
constexpr Rgb kBlack{0, 0, 0}, kWhite{1, 1, 1}, kPlateGrey{0.33, 0.33, 0.33};

// Dividing by 255.0 keeps the fraction: a channel of 51 becomes 0.2, and 255 becomes 1.
Rgb RgbOf(ColorValue color) {
    return {RedOf(color) / 255.0, GreenOf(color) / 255.0, BlueOf(color) / 255.0};
}

void SetColor(cairo_t* cr, Rgb color) { cairo_set_source_rgb(cr, color.r, color.g, color.b); }

// A number in at most six significant digits, for labels.
std::string NumberText(double value) {
    char text[32];
    // to_chars writes no terminating null, so end.ptr marks where the text stops. 12.5 gives
    // "12.5" and 1234567 gives "1.23457e+06"; six digits with sign and exponent fit easily in the
    // 32 bytes.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, end.ptr);
}

// LegendTexts cuts the last two characters off this text, so the unit must stay a space and one
// letter unless that changes too.
std::string VoltText(double volts) { return NumberText(volts) + " V"; }

// MeasureMargins measures this same text to make room for it beside the tank. Plate 4 at -5 gives
// "V4 = -5 V".
std::string PlateText(int plate, double volts) {
    return "V" + std::to_string(plate) + " = " + VoltText(volts);
}

// Measuring and drawing both choose the font here, so the widths that set the margins belong to
// the face that is drawn.
void SelectFont(cairo_t* cr, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// The advance, unlike the inked extent, counts the space around the glyphs. It depends on the font
// set on `cr`, so SelectFont must come first.
double TextWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// Shows `text` with its anchor at (x, y): `alignX` 0 left, 0.5 centre, 1 right; the
// point is on the text's middle height.
void ShowText(cairo_t* cr, const std::string& text, double x, double y, double alignX) {
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    // Cairo places text by its baseline. With an ascent of 8 and a descent of 2 the baseline goes
    // 3 below y, and the text spans y - 5 to y + 5.
    cairo_move_to(cr, x - alignX * TextWidth(cr, text), y + (font.ascent - font.descent) / 2);
    cairo_show_text(cr, text.c_str());
}

// 0.9 for labels of 9, so strokes keep their proportion to the text when the font grows.
double LineWidth(const FigureLayout& layout) { return layout.font / 10; }

// Leaves the path on the context for the caller to stroke. With no current point cairo_line_to
// acts as a move, which is why the path is cleared first: otherwise a stroke would join the line
// to whatever was left before.
void MoveAlong(cairo_t* cr, const FigureLayout& layout, const std::vector<LinePoint>& points) {
    cairo_new_path(cr);
    for (const LinePoint point : points)
        cairo_line_to(cr, layout.tankX + point.x * layout.scale,
                      layout.tankY + point.y * layout.scale);
}

// A line drawn in `core` over a wider casing, so that it shows on every band colour.
void StrokeCased(cairo_t* cr, const FigureLayout& layout, const std::vector<LinePoint>& points,
                 Rgb core, Rgb casing, double width) {
    // Round joins keep sharp turns of a traced line from growing spikes.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    MoveAlong(cr, layout, points);
    SetColor(cr, casing);
    // The casing shows on both sides by 0.7 of the core's width: for a core of 0.9 it is 2.16 wide
    // and leaves 0.63 on either side.
    cairo_set_line_width(cr, width * 2.4);
    // The path is kept for the second stroke. The casing must go first, or it would hide the core.
    cairo_stroke_preserve(cr);
    SetColor(cr, core);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// In tank pixels, not page units. The points (0,0), (3,4), (3,10) give 5 + 6 = 11, and fewer than
// two points give 0.
double Length(const std::vector<LinePoint>& points) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return length;
}

// The segment at a fraction of the line's length: its start and its end.
std::pair<LinePoint, LinePoint> SegmentAt(const std::vector<LinePoint>& points, double fraction) {
    // On that line of length 11, a fraction of 0.5 wants 5.5: the first segment reaches 5, the
    // second 11, so the second is returned.
    const double wanted = Length(points) * fraction;
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        if (length >= wanted) return {points[i - 1], points[i]};
    }
    // A single point has no segment and comes back as both ends. An empty vector has no front(),
    // so callers must pass at least one point.
    return {points.front(), points.back()};
}

// One grid point per image pixel, drawn without smoothing, each pixel centred on its point.
void DrawBandMap(cairo_t* cr, const FigureLayout& layout, const FigureContent& content) {
    // Points lie on both walls, so a tank 400 long has 401 columns, 0 to 400.
    const int columns = content.grid.Length() + 1, rows = content.grid.Height() + 1;
    const SurfaceOwner owned(cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns, rows),
                             cairo_surface_destroy);
    cairo_surface_t* image = owned.get();
    // Cairo reports a failed creation through the surface's status, not a null pointer, and such a
    // surface has no pixels to write to.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cannot hold the band map: ") +
                                 cairo_status_to_string(cairo_surface_status(image)));
    // Cairo asks for a flush before its pixels are touched directly, and for mark_dirty
    // afterwards; without the latter it may go on using a stale copy.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const double bandWidth = BandWidth(content.input.VMax);
    for (int y = 0; y < rows; ++y) {
        // The stride is in bytes and may hold padding after the last pixel, so rows are found by
        // it and not by the column count. The cast makes the product a size_t, beyond the reach of
        // int overflow.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < columns; ++x) {
            const ColorValue color = BandColor(content.grid.At(x, y), bandWidth);
            // RGB24 keeps a pixel in one native 32-bit word with red in bits 16 to 23, green in 8
            // to 15 and blue in 0 to 7: red 255, green 128, blue 0 is 0xFF8000.
            row[x] = std::uint32_t{RedOf(color)} << 16 | std::uint32_t{GreenOf(color)} << 8 |
                     BlueOf(color);
        }
    }
    cairo_surface_mark_dirty(image);

    cairo_save(cr);
    cairo_translate(cr, layout.tankX, layout.tankY);
    cairo_scale(cr, layout.scale, layout.scale);
    // Image pixel 0 now covers -0.5 to 0.5, which puts its centre on grid point 0.
    cairo_set_source_surface(cr, image, -0.5, -0.5);
    // The filter belongs to the source pattern just set, so it cannot be chosen before that.
    // Without it cairo would blend neighbouring bands when the tank is scaled.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // For 401 columns this runs from -0.5 to 400.5, half a tank pixel past the walls.
    cairo_rectangle(cr, -0.5, -0.5, columns, rows);
    cairo_fill(cr);
    // Returns to page units, so that later widths and positions are not multiplied by the tank's
    // scale.
    cairo_restore(cr);
}

// A label's rectangle in page units, with y growing downwards.
struct Box {
    double left, top, right, bottom;
    bool Overlaps(const Box& other) const {
        // The comparisons are strict, so boxes that merely touch do not overlap: one ending at x =
        // 10 clears one starting there.
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// Each level labelled once, on its longest line, at the first of a few places along it
// where the label clears the labels already placed: neighbouring levels often run side by
// side, and their middles would stack.
void DrawEquipotentials(cairo_t* cr, const FigureLayout& layout, const FigureContent& content) {
    // Keyed by the exact level, so separate pieces of one level compete for a single label. The
    // map is ordered, so lower levels choose their places first. The pointers refer into
    // content.lines, which must not change meanwhile.
    std::map<double, const TankLine*> longest;
    for (const TankLine& line : content.lines) {
        if (line.kind != LineKind::Equipotential) continue;
        StrokeCased(cr, layout, line.points, kBlack, kWhite, LineWidth(layout));
        // A new level starts as a null pointer, and the reference lets the next line replace it in
        // the map. Of two equally long pieces the first stays.
        const TankLine*& labelled = longest[line.value];
        if (!labelled || Length(line.points) > Length(labelled->points)) labelled = &line;
    }
    // Labels wait until the loop above has stroked its lines, so that no equipotential runs over a
    // label's white box.
    SelectFont(cr, layout.font * 0.9);
    std::vector<Box> placed;
    for (const auto& [level, line] : longest) {
        const std::string text = VoltText(level);
        const double width = TextWidth(cr, text), pad = layout.font * 0.15;
        // At a font of 9 the pad is 1.35 and the half height 4.05 + 1.35 = 5.4, a box 10.8 high.
        const double halfWidth = width / 2 + pad, halfHeight = layout.font * 0.45 + pad;
        Box box{};
        double x = 0, y = 0;
        // The middle is tried first, then places further out on alternate sides. If none is clear
        // the loop ends with the box at 0.85, and the label goes there even though it overlaps.
        for (const double fraction : {0.5, 0.35, 0.65, 0.25, 0.75, 0.15, 0.85}) {
            const auto [a, b] = SegmentAt(line->points, fraction);
            // The label sits at the middle of the segment found, which is near the wanted fraction
            // and not exactly on it.
            x = layout.tankX + (a.x + b.x) / 2 * layout.scale;
            y = layout.tankY + (a.y + b.y) / 2 * layout.scale;
            box = {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
            if (std::none_of(placed.begin(), placed.end(),
                             [&](const Box& other) { return box.Overlaps(other); }))
                break;
        }
        // Recorded even when it overlaps, so that later labels still try to avoid it.
        placed.push_back(box);
        cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
        SetColor(cr, kWhite);
        cairo_fill(cr);
        SetColor(cr, kBlack);
        ShowText(cr, text, x, y, 0.5);
    }
}

// White lines cased in black, the inverse of the equipotentials, each with an arrowhead
// halfway along pointing the way the field goes.
void DrawFieldLines(cairo_t* cr, const FigureLayout& layout, const FigureContent& content) {
    const double arrow = layout.font * 0.7;
    for (const TankLine& line : content.lines) {
        // An arrowhead needs a segment for its direction, and one point has none.
        if (line.kind != LineKind::Field || line.points.size() < 2) continue;
        StrokeCased(cr, layout, line.points, kWhite, kBlack, LineWidth(layout) * 0.8);
        // At a font of 9 the arrow is 6.3 long, so a line shorter than 25.2 on the page is drawn
        // without one.
        if (Length(line.points) * layout.scale < 4 * arrow) continue;
        const auto [a, b] = SegmentAt(line.points, 0.5);
        // Tank and page both have y growing downwards, so the angle needs no change of sign. The
        // arrow points from the earlier point to the later one and so relies on the points being
        // stored in the field's direction.
        const double angle = std::atan2(b.y - a.y, b.x - a.x);
        cairo_save(cr);
        cairo_translate(cr, layout.tankX + (a.x + b.x) / 2 * layout.scale,
                        layout.tankY + (a.y + b.y) / 2 * layout.scale);
        cairo_rotate(cr, angle);
        // The head is drawn pointing along +x about the origin: at a font of 9 the tip is 3.15
        // ahead, and the base corners are 3.15 behind and 2.52 to the sides.
        cairo_move_to(cr, arrow / 2, 0);
        cairo_line_to(cr, -arrow / 2, arrow * 0.4);
        cairo_line_to(cr, -arrow / 2, -arrow * 0.4);
        cairo_close_path(cr);
        // Cairo's path is not part of the saved state, so the head stays where it was built while
        // translation and rotation are undone.
        cairo_restore(cr);
        SetColor(cr, kWhite);
        cairo_fill_preserve(cr);
        SetColor(cr, kBlack);
        cairo_set_line_width(cr, LineWidth(layout) * 0.8);
        cairo_stroke(cr);
    }
}

// The plates as bars along the tank's walls, each named with its voltage where it stands:
// V1 on top, V2 right, V3 bottom, V4 left.
void DrawPlates(cairo_t* cr, const FigureLayout& layout, const FigureContent& content) {
    const double left = layout.tankX, top = layout.tankY;
    const double right = left + content.input.Length * layout.scale;
    const double bottom = top + content.input.Height * layout.scale;
    // MeasureMargins repeats these factors, 0.35 and 0.6, when it makes room for the plates;
    // change them in both places.
    const double bar = layout.font * 0.35, gap = layout.font * 0.6;
    SetColor(cr, kPlateGrey);
    // The bars lie outside the walls and reach one bar past each end, so they meet at the corners.
    // Filled as one path of rectangles that run the same way round, the shared corners stay solid.
    cairo_rectangle(cr, left - bar, top - bar, right - left + 2 * bar, bar);  // V1
    cairo_rectangle(cr, right, top - bar, bar, bottom - top + 2 * bar);       // V2
    cairo_rectangle(cr, left - bar, bottom, right - left + 2 * bar, bar);     // V3
    cairo_rectangle(cr, left - bar, top - bar, bar, bottom - top + 2 * bar);  // V4
    cairo_fill(cr);

    SetColor(cr, kBlack);
    SelectFont(cr, layout.font);
    const double middleX = (left + right) / 2, middleY = (top + bottom) / 2;
    // Label points lie one gap beyond the bars. The alignments make the side labels grow away from
    // the tank: V2 starts at its point and V4 ends at its own.
    ShowText(cr, PlateText(1, content.input.V1), middleX, top - bar - gap, 0.5);
    ShowText(cr, PlateText(2, content.input.V2), right + bar + gap, middleY, 0);
    ShowText(cr, PlateText(3, content.input.V3), middleX, bottom + bar + gap, 0.5);
    ShowText(cr, PlateText(4, content.input.V4), left - bar - gap, middleY, 1);
}

// 0 when there are no measurements or when they all match the series; DrawMeasurementMarker takes
// that case apart.
double LargestDifference(const FigureContent& content) {
    double largest = 0;
    for (const FigureMeasurement& point : content.measurements)
        largest = std::max(largest, std::fabs(point.difference));
    return largest;
}

// A disc whose area grows with |difference|, up to that of the largest, holding "+" where
// the measurement lies above the series and "-" where below; white over black so that it
// shows on every band.
void DrawMeasurementMarker(cairo_t* cr, const FigureLayout& layout, double x, double y,
                           double difference, double largest) {
    const double biggest = layout.font * 0.8, smallest = layout.font * 0.3;
    // The root makes a marker's growth follow area, not radius. At a font of 9 radii run from 2.7
    // to 7.2: a quarter of the largest difference has a share of 0.5 and a radius of 4.95. With a
    // largest of 0 the share is 0, which avoids 0 / 0.
    const double share = largest > 0 ? std::sqrt(std::fabs(difference) / largest) : 0;
    const double radius = smallest + (biggest - smallest) * share;
    // Showing text leaves a current point, as in the legend, and cairo_arc would draw a line from
    // it to the circle.
    cairo_new_path(cr);
    cairo_arc(cr, x, y, radius, 0, 2 * std::numbers::pi);
    SetColor(cr, kWhite);
    cairo_fill_preserve(cr);
    SetColor(cr, kBlack);
    cairo_set_line_width(cr, LineWidth(layout));
    cairo_stroke(cr);
    // An exact match keeps the smallest disc, without a sign.
    if (difference == 0) return;
    // Shorter than the radius, so the sign stays inside the disc.
    const double arm = radius * 0.6;
    cairo_move_to(cr, x - arm, y);
    cairo_line_to(cr, x + arm, y);
    if (difference > 0) {
        cairo_move_to(cr, x, y - arm);
        cairo_line_to(cr, x, y + arm);
    }
    cairo_stroke(cr);
}

void DrawMeasurements(cairo_t* cr, const FigureLayout& layout, const FigureContent& content) {
    // Found once, so that the markers share one scale and can be compared.
    const double largest = LargestDifference(content);
    for (const FigureMeasurement& point : content.measurements)
        DrawMeasurementMarker(cr, layout, layout.tankX + point.x * layout.scale,
                              layout.tankY + point.y * layout.scale, point.difference, largest);
}

// The bar's length in measurement units: 1, 2 or 5 times a power of ten, the longest
// that fits in a third of the tank's length.
double ScaleBarUnits(const FigureContent& content) {
    // A third of the tank in measurement units. For a length of 400 and 4 pixels per unit it is
    // 33.3: the power of ten is 10, 50 is too long, 20 fits, and the bar is 20 units. Length and
    // scale must be above zero for the logarithm to be finite.
    const double room = content.input.Length / 3.0 / content.measurementScale;
    double units = std::pow(10.0, std::floor(std::log10(room)));
    // The larger step is tried first, so the first that fits is the longest.
    for (const double step : {5.0, 2.0})
        if (units * step <= room) return units * step;
    return units;
}

// 20 units at 4 pixels each read "20 units = 80 px". Comparing with 1 exactly is enough for the
// singular, as ten to the power 0 is exactly 1.
std::string ScaleBarText(const FigureContent& content, double units) {
    return NumberText(units) + (units == 1 ? " unit" : " units") + " = " +
           NumberText(units * content.measurementScale) + " px";
}

// Under the tank's left end: the scale bar of the measurements' coordinates.
void DrawScaleBar(cairo_t* cr, const FigureLayout& layout, const FigureContent& content) {
    const double units = ScaleBarUnits(content);
    // Units times tank pixels per unit times page units per pixel: 20 * 4 * 1 is 80 on the page.
    const double length = units * content.measurementScale * layout.scale;
    const double y = layout.scaleBarY, tick = layout.font * 0.3;
    SetColor(cr, kBlack);
    cairo_set_line_width(cr, LineWidth(layout) * 1.5);
    cairo_move_to(cr, layout.tankX, y - tick);
    cairo_line_to(cr, layout.tankX, y + tick);
    cairo_move_to(cr, layout.tankX, y);
    cairo_line_to(cr, layout.tankX + length, y);
    cairo_move_to(cr, layout.tankX + length, y - tick);
    cairo_line_to(cr, layout.tankX + length, y + tick);
    cairo_stroke(cr);
    SelectFont(cr, layout.font);
    ShowText(cr, ScaleBarText(content, units), layout.tankX + length + layout.font * 0.6, y, 0);
}

// The index is the band's number, counted up from 0 V, with "outside" at 10; DrawLegend relies on
// this order. With an N of 10, band 3 reads "30 to 40 V".
std::vector<std::string> LegendTexts(const TTankInput& input) {
    const double N = BandWidth(input.VMax);
    std::vector<std::string> texts;
    for (int band = 0; band < 10; ++band) {
        // Edges are multiplied from the band's number, not summed, so rounding does not build up
        // from band to band.
        std::string from = VoltText(static_cast<double>(band * static_cast<long double>(N)));
        // Drops the " V" so that the unit appears once, after the upper edge.
        from.resize(from.size() - 2);
        texts.push_back(from + " to " +
                        VoltText(static_cast<double>((band + 1) * static_cast<long double>(N))));
    }
    texts.push_back("outside");
    return texts;
}

// The order matters to DrawLegend: the first text is the heading, the next two get a marker, and
// the last stands without one.
std::vector<std::string> MeasurementLegendTexts(const FigureContent& content) {
    return {"Measured \u2212 theory", "above the series", "below it",
            "largest: " + VoltText(LargestDifference(content))};
}

// The ten bands from the top one down, as the window's legend lists them, then white.
void DrawLegend(cairo_t* cr, const FigureLayout& layout, const FigureContent& content) {
    const std::vector<std::string> texts = LegendTexts(content.input);
    const double line = layout.font * 1.5, box = layout.font;
    SelectFont(cr, layout.font);
    SetColor(cr, kBlack);
    ShowText(cr, "Bands, N = " + VoltText(BandWidth(content.input.VMax)), layout.legendX,
             layout.tankY, 0);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Rows 0 to 9 show bands 9 to 0, and row 10 shows "outside", which takes kOutOfRangeColor
        // below.
        const std::size_t band = i < 10 ? 9 - i : 10;
        // The heading is centred on tankY, so the rows begin one line under it: at 13.5 for a font
        // of 9.
        const double y = layout.tankY + (i + 1) * line;
        cairo_rectangle(cr, layout.legendX, y - box / 2, box, box);
        SetColor(cr, RgbOf(band < 10 ? kBandColors[band] : kOutOfRangeColor));
        cairo_fill_preserve(cr);
        SetColor(cr, kPlateGrey);
        cairo_set_line_width(cr, LineWidth(layout) / 2);
        cairo_stroke(cr);
        SetColor(cr, kBlack);
        ShowText(cr, texts[band], layout.legendX + box * 1.5, y, 0);
    }
    if (content.measurements.empty()) return;
    const double largest = LargestDifference(content);
    const std::vector<std::string> measured = MeasurementLegendTexts(content);
    // The band rows end 11 lines under the heading; 12.5 leaves a half-line gap. The three rows
    // that follow end at 15.5 lines, the figure MeasureMargins counts with.
    double y = layout.tankY + (texts.size() + 1.5) * line;
    ShowText(cr, measured[0], layout.legendX, y, 0);
    for (std::size_t i = 1; i < measured.size(); ++i) {
        y += line;
        // Markers of a quarter of the largest difference, so that they fit their lines.
        if (i < 3)
            DrawMeasurementMarker(cr, layout, layout.legendX + box / 2, y,
                                  (i == 1 ? largest : -largest) / 4, largest);
        ShowText(cr, measured[i], layout.legendX + box * 1.5, y, 0);
    }
}

std::vector<std::string> CaptionLines(const FigureContent& content) {
    // Traced pieces are counted, not levels: a level made of two separate lines adds two.
    int equipotentials = 0, fieldLines = 0;
    for (const TankLine& line : content.lines)
        (line.kind == LineKind::Equipotential ? equipotentials : fieldLines)++;
    return {"Tank " + std::to_string(content.input.Length) + " \u00d7 " +
                std::to_string(content.input.Height) + " px, series of " +
                std::to_string(content.terms) + " harmonics",
            std::to_string(equipotentials) + " equipotential lines, " + std::to_string(fieldLines) +
                " field lines of E = \u2212\u2207V"};
}

constexpr double kCaptionSpacing = 1.4;  // in label heights

void DrawCaption(cairo_t* cr, const FigureLayout& layout, const FigureContent& content) {
    SelectFont(cr, layout.font);
    SetColor(cr, kBlack);
    double y = layout.captionY;
    for (const std::string& line : CaptionLines(content)) {
        ShowText(cr, line, layout.tankX, y, 0);
        y += layout.font * kCaptionSpacing;
    }
}

// Later parts paint over earlier ones. The band map is opaque and must come before the lines, the
// plates cover line ends at the walls, and the measurement markers go on top of lines and plates.
void DrawFigure(cairo_t* cr, const FigureLayout& layout, const FigureContent& content) {
    // White paper, so that the figure reads the same on a dark page.
    SetColor(cr, kWhite);
    cairo_paint(cr);
    DrawBandMap(cr, layout, content);
    DrawEquipotentials(cr, layout, content);
    DrawFieldLines(cr, layout, content);
    DrawPlates(cr, layout, content);
    DrawLegend(cr, layout, content);
    DrawCaption(cr, layout, content);
    // MeasureMargins makes the same test when it reserves room for the scale bar and the longer
    // legend.
    if (!content.measurements.empty()) {
        DrawMeasurements(cr, layout, content);
        DrawScaleBar(cr, layout, content);
    }
}

// The room the labels need around the tank at this label size, measured on a scratch
// surface; none of it scales with the tank.
struct Margins {
    double left, right, top, bottom;  // around the tank, for the plates and their labels
    double legendWidth, legendHeight;
    // 0 without measurements, when no scale bar is drawn.
    double scaleBarHeight;
    double captionWidth, captionHeight;
};

Margins MeasureMargins(const FigureContent& content, double font) {
    const SurfaceOwner scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1),
                               cairo_surface_destroy);
    // Declared after the surface, so it is destroyed before it.
    const ContextOwner context(cairo_create(scratch.get()), cairo_destroy);
    cairo_t* cr = context.get();
    SelectFont(cr, font);
    const TTankInput& input = content.input;
    // 17.55 at a font of 9: 3.15 of bar, 5.4 of gap and 9 to spare.
    const double around = font * (0.35 + 0.6) + font;  // plate bar, gap, room
    double legendWidth = TextWidth(cr, "Bands, N = " + VoltText(BandWidth(input.VMax)));
    for (const std::string& text : LegendTexts(input))
        legendWidth = std::max(legendWidth, font * 1.5 + TextWidth(cr, text));
    // Lines from the heading's middle to the last row's middle: ten bands and "outside".
    // Measurements add 4.5: the 1.5 down to their heading and three rows.
    double legendLines = 11;
    double scaleBarHeight = 0;
    if (!content.measurements.empty()) {
        for (const std::string& text : MeasurementLegendTexts(content))
            legendWidth = std::max(legendWidth, font * 1.5 + TextWidth(cr, text));
        legendLines += 4.5;
        scaleBarHeight = font * 2;
    }
    double captionWidth = 0;
    const std::vector<std::string> caption = CaptionLines(content);
    for (const std::string& line : caption)
        captionWidth = std::max(captionWidth, TextWidth(cr, line));
    // The values follow the order in which Margins declares its members. Plate 4 stands on the
    // left and plate 2 on the right, so their texts widen those sides.
    const Margins margins{around + TextWidth(cr, PlateText(4, input.V4)),
                          around + TextWidth(cr, PlateText(2, input.V2)),
                          around + font,
                          around + font,
                          legendWidth + font,
                          font * 1.5 * legendLines + font,
                          scaleBarHeight,
                          captionWidth,
                          font * kCaptionSpacing * caption.size()};
    return margins;
}

// Works outwards from the tank's corner: legend to the right, scale bar below, caption under both.
// `edge` is the blank border of the page.
FigureLayout PlaceFigure(const Margins& margins, const TTankInput& input, double scale, double font,
                         double edge) {
    FigureLayout layout;
    layout.scale = scale;
    layout.font = font;
    layout.tankX = edge + margins.left;
    layout.tankY = edge + margins.top;
    const double tankWidth = input.Length * scale, tankHeight = input.Height * scale;
    layout.legendX = layout.tankX + tankWidth + margins.right;
    layout.scaleBarY = layout.tankY + tankHeight + margins.bottom + font / 2;
    // Both heights are measured from tankY, and the caption goes below the larger. For a tank 100
    // high at scale 1 and a font of 9, without measurements, the tank's side needs 126.55 and the
    // legend 157.5, so the legend decides.
    const double bodyHeight =
        std::max(tankHeight + margins.bottom + margins.scaleBarHeight, margins.legendHeight);
    layout.captionY = layout.tankY + bodyHeight + font;
    // Over a small tank the caption can reach further right than the legend, so the wider of the
    // two sets the page.
    layout.width =
        std::max(layout.legendX + margins.legendWidth, layout.tankX + margins.captionWidth) + edge;
    layout.height = layout.captionY + margins.captionHeight + edge;
    return layout;
}

// Passes cairo's output to the file. Nothing may unwind through cairo: a failure is kept
// and raised again once cairo has returned.
struct StreamTarget {
    OutputFile& file;
    // Null as long as the writes succeed.
    std::exception_ptr failure;
};

// Cairo calls this with successive pieces of the output; `closure` is the StreamTarget given when
// the surface was created.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* target = static_cast<StreamTarget*>(closure);
    try {
        target->file.Write(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        // Keeps the original exception for Render; the status returned tells cairo that the write
        // failed.
        target->failure = std::current_exception();
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

// Takes over the surface and destroys it on every way out. `target` must outlive the call, since
// cairo writes through it.
void Render(cairo_surface_t* surface, StreamTarget& target, const FigureLayout& layout,
            const FigureContent& content) {
    const SurfaceOwner owned(surface, cairo_surface_destroy);
    {
        // The inner scope ends the context before the surface is finished.
        const ContextOwner cr(cairo_create(surface), cairo_destroy);
        DrawFigure(cr.get(), layout, content);
    }
    // Finishing writes out what cairo still holds, through WriteToFile, so errors can be judged
    // only after it.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    // The file's own exception comes first, because cairo's status would merely say that writing
    // failed.
    if (target.failure) std::rethrow_exception(target.failure);
    if (status != CAIRO_STATUS_SUCCESS)
        target.file.Fail(std::string("cairo: ") + cairo_status_to_string(status));
}

}  // namespace

void WriteFigureSvg(OutputFile& file, const FigureContent& content) {
    const double longer = std::max(content.input.Length, content.input.Height);
    // Labels are 9 up to a longer side of 400 and then grow with it: 1200 gives 27.
    const double font = 9 * std::max(1.0, longer / 400);
    const FigureLayout layout =
        PlaceFigure(MeasureMargins(content, font), content.input, 1, font, font / 2);
    StreamTarget target{file, nullptr};
    cairo_surface_t* surface =
        cairo_svg_surface_create_for_stream(WriteToFile, &target, layout.width, layout.height);
    // Gives the document's size in pixels; with the layout's scale of 1, a tank pixel is an SVG
    // pixel.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    Render(surface, target, layout, content);
}

void WriteFigurePdf(OutputFile& file, const FigureContent& content) {
    constexpr double kA4Width = 595.276, kA4Height = 841.89, kMargin = 36, kFont = 9;
    // The labels keep their size, so the tank gets what room they leave.
    const Margins margins = MeasureMargins(content, kFont);
    // The width left for the tank itself: 523.276 between the page's margins, less the plate
    // labels and the legend.
    const double roomX =
        kA4Width - 2 * kMargin - margins.left - margins.right - margins.legendWidth;
    // The single kFont is the gap PlaceFigure leaves above the caption.
    const double roomY =
        kA4Height - 2 * kMargin - margins.top - margins.bottom - kFont - margins.captionHeight;
    // The smaller ratio keeps the tank's proportions: room of 300 by 600 for a tank of 400 by 200
    // gives min(0.75, 3) = 0.75. The max with 1 avoids dividing by zero.
    const double scale = std::min(roomX / std::max(1, content.input.Length),
                                  roomY / std::max(1, content.input.Height));
    FigureLayout layout = PlaceFigure(margins, content.input, scale, kFont, kMargin);
    // Centred across the page.
    const double shift = (kA4Width - layout.width) / 2;
    // Caption and scale bar are placed from tankX and move with it; the legend has its own
    // position and needs the same shift.
    layout.tankX += shift;
    layout.legendX += shift;
    layout.width = kA4Width;
    layout.height = kA4Height;
    StreamTarget target{file, nullptr};
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(WriteToFile, &target, kA4Width, kA4Height);
    Render(surface, target, layout, content);
}
