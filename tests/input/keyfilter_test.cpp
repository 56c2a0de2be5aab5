#include "keyfilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Key {
    const char* name;
    char32_t code;
    bool passes;
};

void PrintTo(const Key& k, std::ostream* os) { *os << k.name; }

class FieldKey : public testing::TestWithParam<Key> {};

TEST_P(FieldKey, PassesOnlyBlanksAndDigits) {
    const Key& k = GetParam();
    EXPECT_EQ(FilterFieldKey(k.code), k.passes ? k.code : U'\0');
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FieldKey,
    testing::Values(Key{"Blank", U' ', true}, Key{"Digit0", U'0', true}, Key{"Digit1", U'1', true},
                    Key{"Digit2", U'2', true}, Key{"Digit3", U'3', true}, Key{"Digit4", U'4', true},
                    Key{"Digit5", U'5', true}, Key{"Digit6", U'6', true}, Key{"Digit7", U'7', true},
                    Key{"Digit8", U'8', true}, Key{"Digit9", U'9', true}, Key{"Slash", U'/', false},
                    Key{"Colon", U':', false}, Key{"Backspace", 8, false}, Key{"Tab", 9, false},
                    Key{"Enter", 13, false}, Key{"Escape", 27, false}, Key{"CtrlC", 3, false},
                    Key{"CtrlV", 22, false}, Key{"CtrlX", 24, false}, Key{"CtrlZ", 26, false},
                    Key{"Delete", 127, false}, Key{"Minus", U'-', false}, Key{"Plus", U'+', false},
                    Key{"Dot", U'.', false}, Key{"Comma", U',', false}, Key{"UpperE", U'E', false},
                    Key{"LowerE", U'e', false}, Key{"Dollar", U'$', false},
                    Key{"LowerX", U'x', false}, Key{"NoBreakSpace", 0xA0, false},
                    Key{"SuperscriptTwo", U'\u00B2', false},
                    Key{"ArabicIndicOne", U'\u0661', false}, Key{"FullwidthOne", U'\uFF11', false},
                    Key{"Emoji", U'\U0001F600', false}),
    [](const testing::TestParamInfo<Key>& info) { return std::string(info.param.name); });

}  // namespace
