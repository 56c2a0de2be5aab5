/*
 * Builds CSV text by appending rows to a string that the caller owns. A CsvRow puts the separator
 * before each field but the first, and its destructor writes the line end, so a row is complete
 * only once its object is gone and two rows open on one text would mix. The map and line writers
 * make one such row per point.
 */
#include "csvrows.h"

#include "colortext.h"
#include "numbertext.h"

void CsvRow::Separate() {
    // Each field method comes through here before it appends, so an empty field still gets its
    // separator and the later columns stay in place.
    if (!first_) text_ += separator_;
    first_ = false;
}

CsvRow& CsvRow::Text(std::string_view field) {
    Separate();
    text_ += field;
    return *this;
}

CsvRow& CsvRow::Integer(std::int64_t value) {
    Separate();
    text_ += std::to_string(value);
    return *this;
}

CsvRow& CsvRow::Number(double value) {
    Separate();
    AppendShortestText(text_, value, decimal_);
    return *this;
}

void AppendMapCsvRow(std::string& text, std::int32_t x, std::int32_t y, double potential,
                     ColorValue color) {
    CsvRow row(text);
    row.Integer(x).Integer(y);
    // A point without a potential (NaN) has an empty one.
    if (potential != potential)
        row.Text("");
    else
        row.Number(potential);
    row.Text(ColorText(color));
}

namespace {

void AppendLineRows(std::string& text, const TankLine& line, std::string_view kind, char separator,
                    char decimal) {
    // The temporary row is destroyed at the end of its statement, which ends it before the next
    // point's row begins. A line without points adds nothing.
    for (const LinePoint point : line.points)
        CsvRow(text, separator, decimal)
            .Text(kind)
            .Number(line.value)
            .Integer(line.number)
            .Number(point.x)
            .Number(point.y);
}

}  // namespace

std::string LinesCsvText(const std::vector<TankLine>& lines, const LinesCsvWords& words,
                         char separator, char decimal) {
    std::string text;
    CsvRow(text, separator, decimal)
        .Text(words.kind)
        .Text(words.value)
        .Text(words.line)
        .Text(words.x)
        .Text(words.y);
    for (const TankLine& line : lines)
        AppendLineRows(text, line,
                       line.kind == LineKind::Equipotential ? words.equipotential : words.field,
                       separator, decimal);
    return text;
}

void AppendLineCsvRows(std::string& text, const TankLine& line) {
    AppendLineRows(text, line, LineKindName(line.kind), ',', '.');
}

void AppendMeasuredLineCsvRows(std::string& text, const TankLine& line) {
    AppendLineRows(text, line, "measured", ',', '.');
}
