/*
 * Both entry points run the same LiteralSeries template with CheckedSteps and one shared pi,
 * differing only in the type of the coordinates.
 */
#include "potential.h"

#include "literalseries.h"
#include "seriessteps.h"

Extended ExtendedPi() {
    // Built on the first call; later calls reuse it.
    static const Extended pi = [] {
        const unsigned char bytes[10] = {0x35, 0xC2, 0x68, 0x21, 0xA2,
                                         0xDA, 0x0F, 0xC9, 0x00, 0x40};
        return ExtendedFromX87Bytes(bytes);
    }();
    return pi;
}

Extended PotentialAt(const TTankInput& input, std::int32_t x, std::int32_t y, int terms) {
    return series::LiteralSeries<CheckedSteps>(input, x, y, terms, ExtendedPi());
}

Extended PotentialAtPoint(const TTankInput& input, Extended x, Extended y, int terms) {
    return series::LiteralSeries<CheckedSteps>(input, x, y, terms, ExtendedPi());
}
