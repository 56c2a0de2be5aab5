#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bandcolor.h"
#include "tankline.h"

// How every CSV file of the programs writes a row: fields joined by the separator, each
// number in the shortest text that reads back to the same double (ShortestText) with the
// decimal separator, the row ended by "\n". Rows are appended to a text that the caller
// writes out.
class CsvRow {
public:
    explicit CsvRow(std::string& text, char separator = ',', char decimal = '.')
        : text_(text), separator_(separator), decimal_(decimal) {}
    // Ends the row.
    ~CsvRow() { text_ += '\n'; }

    CsvRow(const CsvRow&) = delete;
    CsvRow& operator=(const CsvRow&) = delete;

    CsvRow& Text(std::string_view field);
    CsvRow& Integer(std::int64_t value);
    CsvRow& Number(double value);

private:
    void Separate();

    std::string& text_;
    char separator_;
    char decimal_;
    bool first_ = true;
};

// The map's CSV: "x,y,potential,colour" and a row per grid point, the colour as #RRGGBB.
inline constexpr std::string_view kMapCsvHeader = "x,y,potential,colour\n";
// A point without a potential (NaN) has an empty potential.
void AppendMapCsvRow(std::string& text, std::int32_t x, std::int32_t y, double potential,
                     ColorValue color);

// The lines' CSV: "kind,value,line,x,y" and a row per vertex, each line's rows together
// and in order along it; kind "equipotential" or "field".
inline constexpr std::string_view kLinesCsvHeader = "kind,value,line,x,y\n";
void AppendLineCsvRows(std::string& text, const TankLine& line);
// A student's line in the same rows, of kind "measured".
void AppendMeasuredLineCsvRows(std::string& text, const TankLine& line);

// The same CSV in a reader's words and notation: its header's names and its kinds' as a
// language words them (English by default, as above), fields parted by `separator`,
// numbers with `decimal`.
struct LinesCsvWords {
    std::string kind = "kind", value = "value", line = "line", x = "x", y = "y";
    std::string equipotential = "equipotential", field = "field";
};
std::string LinesCsvText(const std::vector<TankLine>& lines, const LinesCsvWords& words,
                         char separator, char decimal);
