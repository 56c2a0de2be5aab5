#include "readinputs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "decimalseparator.h"
#include "exceptions.h"

namespace {

using testing::ElementsAre;
using testing::ThrowsMessage;

// Seven field texts, and the log of every read and every call of the hook, in order.
class Fields : public testing::Test {
protected:
    void SetUp() override {
        savedSeparator_ = DecimalSeparator();
        SetDecimalSeparator('.');
    }
    void TearDown() override { SetDecimalSeparator(savedSeparator_); }

    std::optional<TTankInput> Read(InputUse use) {
        return ReadInputs(
            [this](int field) {
                log.push_back("Edit" + std::to_string(field));
                return text.at(field - 1);
            },
            use,
            [this](std::int32_t length, std::int32_t height) {
                log.push_back("sizes " + std::to_string(length) + "x" + std::to_string(height));
            });
    }

    std::array<std::string, 7> text{"100", "0", "0", "100", "150", "150", "100"};
    std::vector<std::string> log;

private:
    char savedSeparator_ = '.';
};

TEST_F(Fields, MapChecksAllThenConvertsLengthHeightHookVMaxAndVoltages) {
    text = {"1", "2", "3", "4", "50", "60", "70"};
    const std::optional<TTankInput> input = Read(InputUse::Map);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->Length, 50);
    EXPECT_EQ(input->Height, 60);
    EXPECT_EQ(input->VMax, 70.0);
    EXPECT_EQ(input->V1, 1.0);
    EXPECT_EQ(input->V2, 2.0);
    EXPECT_EQ(input->V3, 3.0);
    EXPECT_EQ(input->V4, 4.0);
    EXPECT_THAT(log,
                ElementsAre("Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit5",
                            "Edit6", "sizes 50x60", "Edit7", "Edit1", "Edit2", "Edit3", "Edit4"));
}

TEST_F(Fields, ProbeChecksEditSevenButNeitherConvertsItNorCallsTheHook) {
    text = {"1", "2", "3", "4", "50", "60", "not a number"};
    const std::optional<TTankInput> input = Read(InputUse::Probe);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->Length, 50);
    EXPECT_EQ(input->Height, 60);
    EXPECT_EQ(input->VMax, 0.0);
    EXPECT_EQ(input->V4, 4.0);
    EXPECT_THAT(log, ElementsAre("Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7",
                                 "Edit5", "Edit6", "Edit1", "Edit2", "Edit3", "Edit4"));
}

TEST_F(Fields, MapWorksWithoutAHook) {
    const std::optional<TTankInput> input =
        ReadInputs([this](int field) { return text.at(field - 1); }, InputUse::Map);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->VMax, 100.0);
}

// Each conversion reads its field again: what counts is the text at that moment.
TEST_F(Fields, ConvertsTheTextFetchedForTheConversion) {
    int readsOfEditFive = 0;
    const std::optional<TTankInput> input = ReadInputs(
        [&](int field) {
            if (field == 5) return std::string(++readsOfEditFive == 1 ? "150" : "20");
            return text.at(field - 1);
        },
        InputUse::Map);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->Length, 20);
}

struct EmptyField {
    int field;
    InputUse use;
};

void PrintTo(const EmptyField& c, std::ostream* os) {
    *os << "Edit" << c.field << (c.use == InputUse::Map ? " Map" : " Probe");
}

class EmptyFields : public Fields, public testing::WithParamInterface<EmptyField> {};

TEST_P(EmptyFields, StopBeforeAnyConversion) {
    const EmptyField& c = GetParam();
    text.fill("bad");  // any conversion would raise
    text.at(c.field - 1).clear();
    EXPECT_EQ(Read(c.use), std::nullopt);
    std::vector<std::string> expected;
    for (int field = 1; field <= c.field; ++field)
        expected.push_back("Edit" + std::to_string(field));
    EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(EachField, EmptyFields,
                         testing::Values(EmptyField{1, InputUse::Map}, EmptyField{2, InputUse::Map},
                                         EmptyField{3, InputUse::Map}, EmptyField{4, InputUse::Map},
                                         EmptyField{5, InputUse::Map}, EmptyField{6, InputUse::Map},
                                         EmptyField{7, InputUse::Map},
                                         EmptyField{1, InputUse::Probe},
                                         EmptyField{6, InputUse::Probe},
                                         EmptyField{7, InputUse::Probe}),
                         [](const testing::TestParamInfo<EmptyField>& info) {
                             return "Edit" + std::to_string(info.param.field) +
                                    (info.param.use == InputUse::Map ? "Map" : "Probe");
                         });

TEST_F(Fields, BlanksAreNotEmptyButDoNotConvert) {
    text.at(4) = "   ";
    EXPECT_THAT([&] { Read(InputUse::Map); },
                ThrowsMessage<EConvertError>("'   ' is not a valid integer value"));
    text.at(4) = "150";
    text.at(0) = "   ";
    EXPECT_THAT([&] { Read(InputUse::Probe); },
                ThrowsMessage<EConvertError>("'   ' is not a valid floating point value"));
}

TEST_F(Fields, TrailingBlankFailsAsAnIntegerButNotAsAVoltage) {
    text.at(0) = "15 ";
    text.at(4) = " 15";
    const std::optional<TTankInput> input = Read(InputUse::Map);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->V1, 15.0);
    EXPECT_EQ(input->Length, 15);
    text.at(4) = "15 ";
    EXPECT_THAT([&] { Read(InputUse::Map); },
                ThrowsMessage<EConvertError>("'15 ' is not a valid integer value"));
}

struct BadTexts {
    const char* name;
    InputUse use;
    std::array<const char*, 7> text;
    const char* message;
    bool hookCalled;
};

void PrintTo(const BadTexts& c, std::ostream* os) { *os << c.name; }

class FirstError : public Fields, public testing::WithParamInterface<BadTexts> {};

TEST_P(FirstError, IsTheOneRaised) {
    const BadTexts& c = GetParam();
    for (int i = 0; i < 7; ++i) text.at(i) = c.text.at(i);
    EXPECT_THAT([&] { Read(c.use); }, ThrowsMessage<EConvertError>(c.message));
    const bool hookCalled = std::find(log.begin(), log.end(), "sizes 150x150") != log.end();
    EXPECT_EQ(hookCalled, c.hookCalled);
}

INSTANTIATE_TEST_SUITE_P(Orders, FirstError,
                         testing::Values(BadTexts{"LengthBeforeVoltages",
                                                  InputUse::Map,
                                                  {"a", "0", "0", "100", "1 5", "150", "100"},
                                                  "'1 5' is not a valid integer value",
                                                  false},
                                         BadTexts{"HeightBeforeVMax",
                                                  InputUse::Map,
                                                  {"100", "0", "0", "100", "150", "-", "x"},
                                                  "'-' is not a valid integer value",
                                                  false},
                                         BadTexts{"VMaxAfterTheHook",
                                                  InputUse::Map,
                                                  {"b", "0", "0", "100", "150", "150", "1,5"},
                                                  "'1,5' is not a valid floating point value",
                                                  true},
                                         BadTexts{"ProbeSkipsVMax",
                                                  InputUse::Probe,
                                                  {"b", "0", "0", "100", "150", "150", "1,5"},
                                                  "'b' is not a valid floating point value",
                                                  false},
                                         BadTexts{"VoltagesInOrder",
                                                  InputUse::Map,
                                                  {"100", "0", "3x", "1y", "150", "150", "100"},
                                                  "'3x' is not a valid floating point value",
                                                  true}),
                         [](const testing::TestParamInfo<BadTexts>& info) {
                             return std::string(info.param.name);
                         });

// "Iniciar" sizes its progress bar in the hook; a refusal there ends the reading.
TEST_F(Fields, AnErrorInTheHookStopsTheConversions) {
    EXPECT_THROW(ReadInputs(
                     [this](int field) {
                         log.push_back("Edit" + std::to_string(field));
                         return text.at(field - 1);
                     },
                     InputUse::Map,
                     [](std::int32_t, std::int32_t) {
                         throw EInvalidOperation("TProgressBar property out of range");
                     }),
                 EInvalidOperation);
    EXPECT_EQ(log.back(), "Edit6");
}

TEST_F(Fields, VoltagesUseTheCurrentSeparator) {
    text = {"2,5", "0", "0", "100", "150", "150", "99,5"};
    EXPECT_THROW(Read(InputUse::Map), EConvertError);
    SetDecimalSeparator(',');
    const std::optional<TTankInput> input = Read(InputUse::Map);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->V1, 2.5);
    EXPECT_EQ(input->VMax, 99.5);
}

}  // namespace
