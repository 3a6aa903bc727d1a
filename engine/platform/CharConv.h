#pragma once
// std::to_chars and std::from_chars for float and double, everywhere the project builds: the C++
// library of the browser build has them for integers only. On the desktop these are the standard
// ones; in the browser the same results come from printf and strtod of its C library (which ignores
// locales and rounds exactly), in CharsFallback, which the desktop tests hold against the standard.
//
//   char buffer[32];
//   auto [end, error] = Engine::ToChars(buffer, buffer + sizeof buffer, 0.1f);   // "0.1"
//   float value;
//   auto [stop, code] = Engine::FromChars(text.data(), text.data() + text.size(), value);
#include <charconv>

namespace Engine {

std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format, int precision);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision);

std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format = std::chars_format::general);
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format = std::chars_format::general);

// The browser's implementation, built on every platform so the desktop tests can compare it with
// the standard library's. Without a precision the text is the shortest that reads back as the same
// value: in `format`, or, for std::chars_format{}, fixed or scientific, whichever is shorter (fixed
// on a tie). With a precision, printf's %f, %e or %g.
namespace CharsFallback {
std::to_chars_result ToChars(char* first, char* last, double value, bool isFloat, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision);
std::from_chars_result FromChars(const char* first, const char* last, float& value, std::chars_format format);
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format);
}  // namespace CharsFallback

}  // namespace Engine
