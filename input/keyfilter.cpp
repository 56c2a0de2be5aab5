/*
 * A stateless test of one code point against U+0020 and U+0030 to U+0039.
 */
#include "keyfilter.h"

char32_t FilterFieldKey(char32_t key) {
    const bool passes = key == U' ' || (key >= U'0' && key <= U'9');
    return passes ? key : U'\0';
}
