#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "extended.h"
#include "field.h"
#include "lineoffset.h"
#include "measurements.h"
#include "probeanswer.h"
#include "shownvalues.h"
#include "tolerances.h"

// What a comparison works out at each point beyond the theory and the difference.
struct PointChecks {
    // Each point's offset along its field line: a line traced per point, some milliseconds
    // each on the plate tank's series, so only when asked.
    bool offsets = false;
    // The uncertainty and the agreement, and with them the offsets.
    Tolerances tolerances;

    bool Offsets() const { return offsets || tolerances.Asked(); }
};

// A measured point beside the field's value there.
struct ComparedPoint {
    MeasurementRow row;
    long double x = 0, y = 0;  // in tank pixels, the file's coordinates times the scale
    double theory = 0;         // the potential, rounded to double as the map rounds it
    double difference = 0;     // measured - theory
    Extended potential = 0;    // the potential as the probe computes it
    // With offsets asked: along the theory's field line, how far the theory's line of the
    // measured value lies (OffsetAlongFieldLine), in the file's unit; none, for `noOffset`,
    // where it is not reached, and none without offsets asked.
    std::optional<double> offset;
    NoOffset noOffset = NoOffset::FieldVanishes;
    LinePoint foot;            // where the offset leads, in tank pixels
    double fieldStrength = 0;  // the theory's |E| in volts per unit of the file; NaN on a fault
    // With tolerances asked: the reading's uncertainty in volts (ReadingUncertainty), and
    // whether the difference lies within it. None without tolerances, or where the field
    // faults.
    std::optional<double> uncertainty;
    std::optional<bool> agrees;
};

// What keeps a row from its comparison.
enum class RowFault {
    Unreadable,     // the reader refuses the line
    OutsideTank,    // the point lies outside the tank
    FloatingPoint,  // the potential faults at the point
    NoPotential,    // the field has no potential at the point
};

struct RowError {
    RowFault fault = RowFault::Unreadable;
    MeasurementError error;  // its Message() is what --compare reports
    std::string x, y;        // the point as the file wrote it, but for an unreadable row
    PointFault pointFault = PointFault::InvalidOperation;  // of FloatingPoint and NoPotential
};

// The tank's sides in the file's unit at `scale` tank pixels to it, and the scale, as a row
// outside the tank names them: whole pixels at a scale of 1.
struct TankExtentTexts {
    std::string length, height, scale;
};
TankExtentTexts TankExtent(const Field& field, long double scale, char decimal);

using ComparedRow = std::variant<ComparedPoint, RowError>;

// The differences of the points compared, summed in the file's order.
struct DifferenceSummary {
    std::size_t count = 0;
    long double mean = 0;
    long double rms = 0;
    std::size_t largest = 0;   // where the first point with the largest |difference| stands
    std::size_t agreeing = 0;  // points within their uncertainty, when one was asked
    // Points without an offset, when offsets were asked, by NoOffset: conductor, insulator,
    // no field.
    std::array<std::size_t, 3> withoutOffset{};
};

// Compares the rows of a text one by one, in the text's order: places each row of numbers
// in the tank by `scale` (tank pixels per unit of the file's coordinates) and evaluates the
// field there, and the point's offset and uncertainty where `checks` ask for them, or says why the
// row has no comparison: the reader's error, a point outside the tank, a floating-point fault at
// the point (a difference beyond a double is an overflow), a point without a potential. The
// messages name the file and the line. The field must outlive the comparer.
class RowComparer {
public:
    RowComparer(std::string_view text, const std::string& fileName, const Field& field,
                long double scale, const PointChecks& checks = {});

    // The next row's comparison or error; nothing once the text is used up.
    std::optional<ComparedRow> Next();

    MeasurementNotation Notation() const { return reader_.Notation(); }
    MeasurementError NoPointError() const { return reader_.NoPointError(); }

private:
    void AddOffsetAndUncertainty(ComparedPoint& point) const;

    MeasurementReader reader_;
    std::string fileName_;
    long double scale_;
    const Field& field_;
    PointChecks checks_;
};

// The measured points of a file against the field, for the table, the summary and the
// figure.
struct Comparison {
    std::string fileName;
    MeasurementNotation notation;  // the file's own
    long double scale = 1;
    std::vector<ComparedPoint> points;  // in the file's order, at least one
    DifferenceSummary summary;          // largest: an index in points
};

// A file's points compared by RowComparer, stopping at the first bad row as --compare
// does. Raises std::runtime_error "name:line: reason" for that row, or "name: reason" for
// a file without points.
Comparison CompareMeasurements(std::string_view text, const std::string& fileName,
                               const Field& field, long double scale,
                               const PointChecks& checks = {});

// Every row of a table compared by RowComparer, each on its own: a table being typed goes
// on past a bad row, which keeps its error, and the summary takes the rows compared.
struct TableComparison {
    std::string fileName;
    MeasurementNotation notation;  // the text's own
    long double scale = 1;
    std::vector<ComparedRow> rows;  // each row of numbers and each bad line, in order
    DifferenceSummary summary;      // count 0 when no row compared; largest: an index in rows
};

TableComparison CompareTableRows(std::string_view text, const std::string& fileName,
                                 const Field& field, long double scale,
                                 const PointChecks& checks = {});

// A compared point as the table writes it with `decimal`: x, y and measured as the file
// wrote them, with that decimal separator; theory and difference in the shortest text that
// reads back to the same double.
// The offset and the uncertainty likewise, empty where there is none, and agrees "yes",
// "no" or empty.
struct ComparedPointTexts {
    std::string x, y, measured, theory, difference;
    std::string offset, uncertainty, agrees;
};
ComparedPointTexts PointTexts(const ComparedPoint& point, char decimal);

// A compared point's theory and difference as a table on screen shows them, with the
// probe's digits (FloatText with `decimal`): the theory is the probe's text at the point.
// The offset in FloatText, the uncertainty as the difference is shown; empty where none.
struct ComparedPointShown {
    std::string theory, difference;
    std::string offset, uncertainty;
};
ComparedPointShown ShownTexts(const ComparedPoint& point, char decimal);
// The same to the digits that the field's error justifies (ShownValues of the field that
// the point was compared with).
ComparedPointShown ShownTexts(const ComparedPoint& point, const ShownValues& shown, char decimal);

// The summary's numbers as the summary line writes them (at most 15 significant digits)
// with `decimal`, and the point of the largest |difference| as the table writes it.
struct DifferenceSummaryTexts {
    std::string count, mean, rms, largest, largestX, largestY;
};
DifferenceSummaryTexts SummaryTexts(const Comparison& comparison, char decimal);
// Requires table.summary.count > 0.
DifferenceSummaryTexts SummaryTexts(const TableComparison& table, char decimal);
// The same, its mean, RMS and largest difference to the digits that the field's error
// justifies, as the table's differences (ShownValues of the field compared with).
DifferenceSummaryTexts SummaryTexts(const TableComparison& table, const ShownValues& shown,
                                    char decimal);

// "x,y,measured,theory,difference" and a row per point, as PointTexts writes it, in the
// file's notation; with `offsets`, the columns offset, uncertainty and agrees too.
std::string ComparisonTable(const Comparison& comparison, bool offsets = false);

// The same table of a table's compared rows (its bad rows have no comparison to give), in
// `notation`: kSemicolonNotation or kCommaNotation for rows typed or pasted, the table's
// own notation for a file opened.
// Its header in a reader's words (English by default).
struct ComparisonCsvWords {
    std::string x = "x", y = "y", measured = "measured", theory = "theory",
                difference = "difference", offset = "offset", uncertainty = "uncertainty",
                agrees = "agrees";
};
std::string ComparisonTable(const TableComparison& table, MeasurementNotation notation,
                            const ComparisonCsvWords& words = {});

// "N points, mean difference D V, RMS difference R V, largest |difference| M V at (x, y)",
// in the file's notation, without a line end.
std::string ComparisonSummary(const Comparison& comparison);

// "A of N points agree within their uncertainty" when one was asked, then, where some
// points have no offset, "K points without an offset (c end at a conductor, i at an
// insulator, f where the field vanishes)", the parts joined by "; "; empty when neither.
std::string OffsetSummary(const DifferenceSummary& summary, bool uncertaintyAsked);
