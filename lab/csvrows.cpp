#include "csvrows.h"

#include "colortext.h"
#include "numbertext.h"

void CsvRow::Separate() {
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

void AppendLineCsvRows(std::string& text, const TankLine& line) {
    for (const LinePoint point : line.points)
        CsvRow(text)
            .Text(LineKindName(line.kind))
            .Number(line.value)
            .Integer(line.number)
            .Number(point.x)
            .Number(point.y);
}
