#pragma once

#include <QColor>
#include <cstdint>
#include <optional>
#include <string_view>

class QWidget;

// A colour as the program writes it: 0x00BBGGRR, or a colour of the user's scheme
// (0x80000000 plus the scheme's index), resolved when it is used.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
// No colour: what an unpainted pixel of a canvas reads as.
inline constexpr TColor clNone = 0x1FFFFFFF;

inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clBtnShadow = 0x80000010;
inline constexpr TColor clBtnHighlight = 0x80000014;
inline constexpr TColor clInactiveCaptionText = 0x80000013;

// The colour on screen; colours of the user's scheme come from the application palette.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

// "clSkyBlue", "clInactiveCaptionText", ...: the names a layout may store.
std::optional<TColor> ColorByName(std::string_view name);

// The control keeps the colours of the user's scheme, whatever its window's colours.
void UsePlatformColours(QWidget& control);
