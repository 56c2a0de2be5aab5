#pragma once

#include <string>

#include "figure.h"

enum class FigureFormat { Svg, Pdf, Png };

// Pixels per inch of a PNG figure; its page units are points, 72 to the inch.
inline constexpr double kFigurePngDpi = 300;

// The figure drawn by cairo, as the bytes of a file: an SVG whose unit is the page unit
// (px), a PDF of the page in points, or a PNG of the page at kFigurePngDpi per 72 page
// units, with its pHYs chunk saying so. Raises std::runtime_error when cairo or libpng
// fails (no memory for the picture, say).
std::string RenderFigure(const FigureDescription& figure, FigureFormat format);
