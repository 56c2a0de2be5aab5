#include "tcolor.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, TColor>, 22> kNamedColors = {{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clSkyBlue", clSkyBlue},
    {"clWindowText", clWindowText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clBtnHighlight", clBtnHighlight},
    {"clInactiveCaptionText", clInactiveCaptionText},
}};

// The scheme's colours, mapped to the palette roles that play their part under Qt.
// Inactive caption text has no role of its own here; it is drawn as the button face.
QPalette::ColorRole SchemeRole(TColor color) {
    switch (color) {
        case clWindowText:
            return QPalette::WindowText;
        case clBtnShadow:
            return QPalette::Dark;
        case clBtnHighlight:
            return QPalette::Light;
        case clBtnFace:
        case clInactiveCaptionText:
        default:
            return QPalette::Button;
    }
}

}  // namespace

QColor ToQColor(TColor color) {
    if (color & 0x80000000u) return QApplication::palette().color(SchemeRole(color));
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(color.red()) | static_cast<TColor>(color.green()) << 8 |
           static_cast<TColor>(color.blue()) << 16;
}

std::optional<TColor> ColorByName(std::string_view name) {
    for (const auto& [known, color] : kNamedColors) {
        if (known == name) return color;
    }
    return std::nullopt;
}

void UsePlatformColours(QWidget& control) {
    QPalette palette = QApplication::palette(&control);
    palette.setResolveMask(~QPalette::ResolveMask(0));
    control.setPalette(palette);
}
