/*
 * Creates the locale on the first call and hands out the same one afterwards.
 */
#include "cnumbers.h"

locale_t CNumbers() {
    static const locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return numbers;
}
