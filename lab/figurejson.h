#pragma once

#include <string>

#include "figure.h"

// The figure's description as JSON, for a web page that draws it as SVG:
//
//   {"font": "DejaVu Sans", "width": w, "height": h,
//    "bands": {"columns": c, "rows": r, "x": x, "y": y, "width": w, "height": h,
//              "rgb": "<base64 of the rgb bytes, row by row, three a pixel>"},
//    "items": [{"part": "equipotential", "path": {"points": [[x, y], ...],
//                "closed": false, "fill": null, "stroke": "#000000", "strokeWidth": 0.9}},
//              {"part": "measurement", "circle": {"centre": [x, y], "radius": r,
//                "fill": "#rrggbb", "stroke": null, "strokeWidth": 0}},
//              {"part": "label", "text": {"text": "50 V", "at": [x, y], "anchor": "middle",
//                "size": 9, "width": 23.4, "color": "#000000"}}, ...],
//    "equipotentials": 9, "fieldLines": 12, "unlabelledLevels": 0}
//
// The items come in drawing order, after the band image; the parts are "equipotential",
// "field-line", "arrow", "label", "plate", "plate-label", "legend", "caption",
// "measurement" and "scale-bar", and a text's anchor "start", "middle" or "end". Every
// number is the shortest text that reads back to the same double; JSON has none for a
// number that is not finite, which is written null.
std::string FigureJson(const FigureDescription& figure);
