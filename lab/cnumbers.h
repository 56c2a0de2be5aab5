#pragma once

#include <locale.h>

// The C conventions for numbers, "." for the decimal point, whatever the process's locale
// is: a window program runs in its user's, and the texts here choose their separator
// themselves.
locale_t CNumbers();
