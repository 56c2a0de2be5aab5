#include "decimalseparator.h"

#include <langinfo.h>
#include <locale.h>

namespace {

char separator = '.';

}  // namespace

char DecimalSeparator() { return separator; }

void SetDecimalSeparator(char newSeparator) { separator = newSeparator; }

// The user's setting is read into a locale object of its own, leaving the process locale
// as it is.
void ReadDecimalSeparator() {
    char read = '.';
    if (locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
        const char* radix = nl_langinfo_l(RADIXCHAR, user);
        // A radix outside ASCII (U+066B in some locales) cannot be one byte of text.
        if (radix != nullptr && radix[0] != '\0' && static_cast<unsigned char>(radix[0]) < 0x80) {
            read = radix[0];
        }
        freelocale(user);
    }
    separator = read;
}
