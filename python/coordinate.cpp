/*
 * Turns a number from Python into its shortest decimal text, then reads that text as a long
 * double, so 0.1 is extended precision's nearest to 0.1, not the double's.
 */
#include "coordinate.h"

#include "decimaltext.h"
#include "numbertext.h"
#include "tankarguments.h"

ExtendedCoordinate ReadCoordinate(const char* name, const Coordinate& coordinate) {
    const double value = coordinate.whole ? CheckedInt32(name, *coordinate.whole)
                                          : CheckedFinite(name, coordinate.real);
    std::string text = ShortestText(value);
    // Every finite double's text lies within an extended's range.
    const long double extended = *DecimalValue<long double>(text, '.');
    return {std::move(text), extended};
}
