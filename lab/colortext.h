#pragma once

#include <string>

#include "bandcolor.h"

// A colour as "#RRGGBB", the map's CSV column and the page's CSS alike.
std::string ColorText(ColorValue color);
