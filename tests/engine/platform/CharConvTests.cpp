// The browser build's number texts (CharsFallback) must be exactly the standard library's: saved
// texts, analytics values and level files written in a browser read back the same anywhere. Each
// case is run through both and compared, over tables of the awkward values and over random bits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/CharConv.h"

namespace {

using Engine::CharsFallback::FromChars;
using Engine::CharsFallback::ToChars;

// The formats without a precision; chars_format{} is the plain form (to_chars without a format).
// A value's bits, to compare values exactly (and -0 apart from 0).
template <class T>
auto Bits(T value) {
    // bit_cast needs source and target of equal size, so the branch is chosen at compile time: 32
    // bits for float, 64 for double.
    if constexpr (sizeof(T) == sizeof(std::uint32_t)) {
        return std::bit_cast<std::uint32_t>(value);
    } else {
        return std::bit_cast<std::uint64_t>(value);
    }
}

// ExpectSameShortest prints each value once per entry. None of them takes a precision, so the
// digits are the fewest that read back to the same value.
const std::chars_format ShortestFormats[] = {std::chars_format{}, std::chars_format::scientific,
                                             std::chars_format::fixed, std::chars_format::general};

template <class T>
std::string Standard(T value, std::chars_format format) {
    // Fixed texts of tiny values are the longest: the smallest double, 5e-324, takes 326
    // characters, "0." and 324 decimals.
    char buffer[400];
    // The empty format can't be passed on as a format, so it selects the overload without one,
    // which picks the shorter of the fixed and scientific texts.
    const auto [end, error] = format == std::chars_format{}
                                  ? std::to_chars(buffer, buffer + sizeof buffer, value)
                                  : std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return error == std::errc() ? std::string(buffer, end) : "<error>";
}

// The counterpart of Standard. The flag says whether the fewest digits are wanted for a float or
// for a double: 0.1f is "0.1" as a float, but the same value taken as a double needs
// 0.10000000149011612.
template <class T>
std::string Fallback(T value, std::chars_format format) {
    char buffer[400];
    const auto [end, error] =
        ToChars(buffer, buffer + sizeof buffer, value, sizeof(T) == sizeof(float), format);
    return error == std::errc() ? std::string(buffer, end) : "<error>";
}

template <class T>
void ExpectSameShortest(T value) {
    for (const std::chars_format format : ShortestFormats) {
        // An ASSERT in a helper returns from the helper only, so a mismatch skips this value's
        // other formats and the caller goes on with the next value. The bits are printed because
        // they identify a NaN or a zero exactly.
        ASSERT_EQ(Fallback(value, format), Standard(value, format))
            << "value bits " << std::hex << Bits(value) << " format " << static_cast<int>(format);
    }
}

// Builds the same list for float and double from the limits of the type. For double the powers of
// two run from the smallest subnormal, 2 to the power -1074, up to 2 to the power 1023.
template <class T>
std::vector<T> AwkwardValues() {
    using L = std::numeric_limits<T>;
    // Includes both zeros, infinities and NaN. 1e-4 and 9.999e-5 lie on either side of the point
    // where the general format changes to an exponent.
    std::vector<T> values{T(0),         -T(0),         T(1),           T(-1),         T(0.1),
                          T(0.25),      T(100),        T(1e6),         T(1.5e-5),     T(123456789),
                          T(1e21),      T(1e22),       T(1e-4),        T(9.999e-5),   T(0.3),
                          T(2) / 3,     L::max(),      L::lowest(),    L::min(),      L::denorm_min(),
                          L::epsilon(), L::infinity(), -L::infinity(), L::quiet_NaN()};
    // Powers of two, where the rounding interval below is half the one above.
    for (int e = L::min_exponent - L::digits; e < L::max_exponent; ++e) values.push_back(std::ldexp(T(1), e));
    // Powers of ten and their neighbours.
    for (int e = L::min_exponent10; e <= L::max_exponent10; ++e) {
        // Computed in long double and narrowed once, so that where long double is wider the result
        // isn't first rounded to double. The neighbours one step up and down need long digit
        // strings where the power itself needs one digit.
        const T ten = static_cast<T>(std::pow(10.0L, e));
        values.push_back(ten);
        values.push_back(std::nextafter(ten, L::infinity()));
        values.push_back(std::nextafter(ten, T(0)));
    }
    return values;
}

TEST(CharConvFallbackTest, ShortestTextsOfAwkwardValuesMatchTheStandard) {
    for (const float value : AwkwardValues<float>()) ExpectSameShortest(value);
    for (const double value : AwkwardValues<double>()) ExpectSameShortest(value);
}

TEST(CharConvFallbackTest, ShortestTextsOfRandomBitsMatchTheStandard) {
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        // Raw bits spread the values over the whole exponent range, with subnormals, infinities
        // and NaNs among them; random numbers from an interval would crowd into a few exponents.
        ExpectSameShortest(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
        ExpectSameShortest(std::bit_cast<double>(random()));
    }
}

TEST(CharConvFallbackTest, TextsWithAPrecisionMatchTheStandard) {
    const std::chars_format formats[] = {std::chars_format::fixed, std::chars_format::scientific,
                                         std::chars_format::general};
    std::mt19937_64 random(7);
    std::vector<double> values = AwkwardValues<double>();
    for (int i = 0; i < 2000; ++i) values.push_back(std::bit_cast<double>(random()));
    for (const double value : values) {
        for (const std::chars_format format : formats) {
            // 17 significant digits identify any double; 30 goes past that, so the exact binary
            // value has to be expanded.
            for (const int precision : {0, 1, 7, 17, 30}) {
                // The longest text is the lowest double in fixed form with 30 decimals: a sign,
                // 309 digits, a point and 30 more, 341 characters. Neither side can run out of
                // room, so only the texts are compared.
                char standard[2000], fallback[2000];
                const auto a = std::to_chars(standard, standard + sizeof standard, value, format, precision);
                const auto b = ToChars(fallback, fallback + sizeof fallback, value, format, precision);
                ASSERT_EQ(std::string(fallback, b.ptr), std::string(standard, a.ptr))
                    << value << " format " << static_cast<int>(format) << " precision " << precision;
                // The same value narrowed to float; a double beyond float's range becomes infinity
                // and a tiny one becomes zero.
                const auto f =
                    std::to_chars(standard, standard + sizeof standard, float(value), format, precision);
                // No float flag is needed with a precision: widening a float to double is exact,
                // so a given number of digits comes out the same.
                const auto g =
                    ToChars(fallback, fallback + sizeof fallback, double(float(value)), format, precision);
                ASSERT_EQ(std::string(fallback, g.ptr), std::string(standard, f.ptr)) << float(value);
            }
        }
    }
}

TEST(CharConvFallbackTest, ATooSmallBufferIsRefusedAsTheStandardDoes) {
    char buffer[4];
    // The three texts need 8, 6 and 3 characters: 0.123456, 123.50 and 1.5. Only the last fits in
    // four.
    EXPECT_EQ(ToChars(buffer, buffer + 4, 0.123456, false, std::chars_format{}).ec,
              std::errc::value_too_large);
    EXPECT_EQ(ToChars(buffer, buffer + 4, 123.5, std::chars_format::fixed, 2).ec, std::errc::value_too_large);
    EXPECT_EQ(ToChars(buffer, buffer + 4, 1.5, false, std::chars_format{}).ec, std::errc());
}

template <class T>
void ExpectSameRead(const std::string& text, std::chars_format format) {
    // Both start at the same value because from_chars leaves its target alone on failure; a
    // fallback that wrote to it anyway would no longer hold 42.
    T standard = T(42), fallback = T(42);
    const auto a = std::from_chars(text.data(), text.data() + text.size(), standard, format);
    const auto b = FromChars(text.data(), text.data() + text.size(), fallback, format);
    EXPECT_EQ(b.ec, a.ec) << "'" << text << "' format " << static_cast<int>(format);
    // The stopping point counts too: "1.5e3x" is read up to the x, five characters in.
    EXPECT_EQ(b.ptr - text.data(), a.ptr - text.data()) << "'" << text << "'";
    // NaNs are only checked for being NaN, as their bits may differ. Other values are compared by
    // bits, which tells -0 from 0.
    if (std::isnan(standard)) {
        EXPECT_TRUE(std::isnan(fallback)) << "'" << text << "'";
    } else {
        EXPECT_EQ(Bits(fallback), Bits(standard)) << "'" << text << "'";
    }
}

TEST(CharConvFallbackTest, ReadingMatchesTheStandardWhereStrtodDiffers) {
    // strtod skips leading spaces and takes a plus sign and hexadecimal, while from_chars does
    // none of these: " 1" and "+1" are errors, and "0x1p3" reads as 0, stopping at the x. Other
    // entries sit at the edges of the ranges: 1e39 is too large for float but not for double, and
    // 2.4703282292062328e-324 is just over half the smallest double.
    const std::string texts[] = {
        "0",
        "-0",
        "1",
        "-1.5",
        ".5",
        "5.",
        "-.5e3",
        "1e",
        "1e+",
        "1e-",
        "1.5e3x",
        "12abc",
        "",
        "-",
        "+1",
        " 1",
        "\t1",
        "0x1p3",
        "-0x10",
        "0X",
        "inf",
        "-inf",
        "infinity",
        "INF",
        "nan",
        "-nan",
        "nan(123)",
        "NaNx",
        "1e38",
        "1e39",
        "3.4028236e38",
        "1e-38",
        "1e-40",
        "1e-45",
        "1e-46",
        "1e-50",
        "1e308",
        "1e309",
        "1e-310",
        "1e-324",
        "1e-400",
        "2.4703282292062328e-324",
        "123456789012345678901234567890",
        "0.1000000000000000055511151231257827",
        "1e-5",
        "1E5",
        "1e0005",
        ".",
        "e5",
        "-e5",
        "1..2",
        "1.2.3",
    };
    // The format changes what counts as a number: "1E5" is 100000 in general, but fixed stops
    // before the E and reads 1, and scientific refuses a plain "1" for its missing exponent.
    for (const std::chars_format format :
         {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific}) {
        for (const std::string& text : texts) {
            ExpectSameRead<float>(text, format);
            ExpectSameRead<double>(text, format);
        }
    }
}

TEST(CharConvFallbackTest, EveryShortestTextReadsBackToItsValue) {
    std::mt19937_64 random(99);
    for (int i = 0; i < 5000; ++i) {
        const double value = std::bit_cast<double>(random());
        // NaN never equals itself, so the comparison below would fail; infinities are left out
        // with it.
        if (!std::isfinite(value)) continue;
        // The plain form takes at most 24 characters, as in -1.7976931348623157e+308.
        char buffer[64];
        const auto end = ToChars(buffer, buffer + sizeof buffer, value, false, std::chars_format{}).ptr;
        double back = 0;
        // The general format accepts texts with and without an exponent, and the plain form may
        // produce either.
        ASSERT_EQ(FromChars(buffer, end, back, std::chars_format::general).ec, std::errc());
        ASSERT_EQ(back, value) << std::string(buffer, end);
    }
}

}  // namespace
