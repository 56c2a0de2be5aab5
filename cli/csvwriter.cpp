#include "csvwriter.h"

#include <charconv>

#include "colorchannels.h"

namespace {

char* PutHexByte(char* at, std::uint8_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    *at++ = kDigits[value >> 4];
    *at++ = kDigits[value & 0xF];
    return at;
}

}  // namespace

CsvWriter::CsvWriter(OutputFile& file) : file_(file) {
    constexpr char kHeader[] = "x,y,potential,colour\n";
    file_.Write(kHeader, sizeof kHeader - 1);
}

void CsvWriter::Row(std::int32_t x, std::int32_t y, double potential, ColorValue color) {
    // Two integers (11 characters each), the shortest double (at most 24) and the colour.
    char row[96];
    char* at = row;
    const auto put = [&](auto value, char after) {
        at = std::to_chars(at, row + sizeof row - 16, value).ptr;
        *at++ = after;
    };
    put(x, ',');
    put(y, ',');
    put(potential, ',');
    *at++ = '#';
    at = PutHexByte(at, RedOf(color));
    at = PutHexByte(at, GreenOf(color));
    at = PutHexByte(at, BlueOf(color));
    *at++ = '\n';
    file_.Write(row, at - row);
}
