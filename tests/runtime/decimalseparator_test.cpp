#include "decimalseparator.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "conversions.h"
#include "exceptions.h"

// glibc's newlocale keeps the list it builds from LOCPATH (only set by these tests).
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

namespace fs = std::filesystem;

// The locales are compiled from the `locales` package's sources into a directory of the
// test's own and found through LOCPATH, so the test neither needs nor touches the
// machine's generated locales.
class UserLocale : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/quavelin-locales-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        localeDir_ = new fs::path(pattern);
    }

    static void TearDownTestSuite() {
        fs::remove_all(*localeDir_);
        delete localeDir_;
        localeDir_ = nullptr;
    }

    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
        setenv("LOCPATH", localeDir_->c_str(), 1);
        savedSeparator_ = DecimalSeparator();
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        SetDecimalSeparator(savedSeparator_);
    }

    // Compiles e.g. "pt_BR" into <dir>/pt_BR.UTF-8 once and returns that locale's name.
    static std::string Generate(const std::string& source) {
        const std::string name = source + ".UTF-8";
        if (!fs::exists(*localeDir_ / name)) {
            const std::string command = "localedef --no-archive -i " + source + " -f UTF-8 '" +
                                        (*localeDir_ / name).string() + "' >/dev/null 2>&1";
            const int status = std::system(command.c_str());
            EXPECT_EQ(status, 0) << command << " (the Debian package `locales` has the sources)";
        }
        return name;
    }

    static char SeparatorWith(const char* variable, const std::string& locale) {
        setenv(variable, locale.c_str(), 1);
        ReadDecimalSeparator();
        return DecimalSeparator();
    }

private:
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"};
    static inline fs::path* localeDir_ = nullptr;
    std::map<std::string, std::optional<std::string>> saved_;
    char savedSeparator_ = '.';
};

TEST_F(UserLocale, CommaFromABrazilianLocale) {
    EXPECT_EQ(SeparatorWith("LANG", Generate("pt_BR")), ',');
    EXPECT_EQ(StrToFloat("1,5"), 1.5);
    EXPECT_THROW(StrToFloat("1.5"), EConvertError);
    EXPECT_EQ(FloatToStr(99.5L), "99,5");
}

TEST_F(UserLocale, DotFromAnAmericanLocale) {
    EXPECT_EQ(SeparatorWith("LANG", Generate("en_US")), '.');
    EXPECT_EQ(StrToFloat("1.5"), 1.5);
    EXPECT_THROW(StrToFloat("1,5"), EConvertError);
    EXPECT_EQ(FloatToStr(99.5L), "99.5");
}

TEST_F(UserLocale, NumericCategoryOverridesLangAndIsOverriddenByLcAll) {
    const std::string comma = Generate("pt_BR");
    const std::string dot = Generate("en_US");
    setenv("LANG", dot.c_str(), 1);
    EXPECT_EQ(SeparatorWith("LC_NUMERIC", comma), ',');
    EXPECT_EQ(SeparatorWith("LC_ALL", dot), '.');
}

TEST_F(UserLocale, DotWithoutASetting) {
    SetDecimalSeparator(',');
    ReadDecimalSeparator();
    EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(UserLocale, DotWhenTheLocaleCannotBeOpened) {
    SetDecimalSeparator(',');
    EXPECT_EQ(SeparatorWith("LANG", "xx_NOWHERE.UTF-8"), '.');
}

// A window program runs in the user's locale; the conversions keep their own conventions.
TEST_F(UserLocale, ConversionsIgnoreTheProcessLocale) {
    setenv("LC_ALL", Generate("pt_BR").c_str(), 1);
    const std::string before = setlocale(LC_ALL, nullptr);
    ASSERT_NE(setlocale(LC_ALL, ""), nullptr);
    ASSERT_EQ(localeconv()->decimal_point, std::string(","));
    EXPECT_EQ(FloatToStr(1.5L, '.'), "1.5");
    EXPECT_EQ(FloatToStr(-1.5e20L, ','), "-1,5E20");
    EXPECT_EQ(StrToFloat("2.5", '.'), 2.5);
    EXPECT_EQ(StrToFloat("2,5", ','), 2.5);
    setlocale(LC_ALL, before.c_str());
}

TEST_F(UserLocale, LeavesTheProcessLocaleAlone) {
    const std::string before = setlocale(LC_NUMERIC, nullptr);
    SeparatorWith("LC_ALL", Generate("pt_BR"));
    EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), before);
    EXPECT_EQ(localeconv()->decimal_point, std::string("."));
}

}  // namespace
