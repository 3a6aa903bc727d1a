#pragma once
// Runs a test under a process locale whose decimal separator is a comma, as on many players' phones.
#include <clocale>
#include <cstring>
#include <locale>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace KunaiTests {

// Switches the C locale to an installed one whose decimal separator is a comma, and the global C++
// locale to the same number punctuation, for the life of the object. IsActive() is false when the
// machine has no such C locale installed.
class ScopedCommaLocale {
public:
    ScopedCommaLocale() : _previousC(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8",
                                 "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) == nullptr) continue;
            if (std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                _active = true;
                break;
            }
        }
        if (!_active) {
            std::setlocale(LC_ALL, _previousC.c_str());
            return;
        }
        // A facet of our own rather than a named C++ locale, which glibc's newlocale leaks under LOCPATH.
        _previousCpp = std::locale::global(std::locale(std::locale::classic(), new CommaPunctuation));
    }
    ~ScopedCommaLocale() {
        if (!_active) return;
        std::locale::global(_previousCpp);
        std::setlocale(LC_ALL, _previousC.c_str());
    }
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    [[nodiscard]] bool IsActive() const { return _active; }

private:
    struct CommaPunctuation : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };

    std::string _previousC;
    std::locale _previousCpp;
    bool _active = false;
};

enum class TestLocale { Classic, Comma };

inline std::string PrintToString(TestLocale locale) {
    return locale == TestLocale::Classic ? "Classic" : "Comma";
}

// Base of the tests that run once in the "C" locale and once under a comma locale (skipped when the
// machine has none).
class LocaleTest : public ::testing::TestWithParam<TestLocale> {
protected:
    void SetUp() override {
        if (GetParam() == TestLocale::Comma) {
            _locale = std::make_unique<ScopedCommaLocale>();
            if (!_locale->IsActive()) GTEST_SKIP() << "no locale with a comma decimal separator is installed";
        }
    }
    void TearDown() override { _locale.reset(); }

private:
    std::unique_ptr<ScopedCommaLocale> _locale;
};

inline std::string LocaleName(const ::testing::TestParamInfo<TestLocale>& info) {
    return PrintToString(info.param);
}

}  // namespace KunaiTests
