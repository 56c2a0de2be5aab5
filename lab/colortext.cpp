/*
 * Writes each channel as two hexadecimal digits, high half first, so that 31 gives "1F".
 */
#include "colortext.h"

#include <cstdint>

#include "colorchannels.h"

std::string ColorText(ColorValue color) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const std::uint8_t channel : {RedOf(color), GreenOf(color), BlueOf(color)}) {
        text += kDigits[channel >> 4];
        text += kDigits[channel & 0xF];
    }
    return text;
}
