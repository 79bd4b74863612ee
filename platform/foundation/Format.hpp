#pragma once
// printf-style formatting that always uses the C locale ("." as the decimal
// point, whatever the process locale) and takes "%@" for a text argument, the
// way the app's format strings are written.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

// One argument of a format call, already widened to the four kinds that the
// conversions need.
struct FormatArg {
    enum class Kind { Signed, Unsigned, Real, Text, Pointer };
    Kind kind;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    std::string_view s;
    const void* p = nullptr;

    FormatArg(bool v) : kind(Kind::Signed), i(v ? 1 : 0) {}
    FormatArg(char v) : kind(Kind::Signed), i(v) {}
    FormatArg(signed char v) : kind(Kind::Signed), i(v) {}
    FormatArg(unsigned char v) : kind(Kind::Unsigned), u(v) {}
    FormatArg(short v) : kind(Kind::Signed), i(v) {}
    FormatArg(unsigned short v) : kind(Kind::Unsigned), u(v) {}
    FormatArg(int v) : kind(Kind::Signed), i(v) {}
    FormatArg(unsigned v) : kind(Kind::Unsigned), u(v) {}
    FormatArg(long v) : kind(Kind::Signed), i(v) {}
    FormatArg(unsigned long v) : kind(Kind::Unsigned), u(v) {}
    FormatArg(long long v) : kind(Kind::Signed), i(v) {}
    FormatArg(unsigned long long v) : kind(Kind::Unsigned), u(v) {}
    FormatArg(float v) : kind(Kind::Real), d(v) {}
    FormatArg(double v) : kind(Kind::Real), d(v) {}
    FormatArg(const std::string& v) : kind(Kind::Text), s(v) {}
    FormatArg(std::string_view v) : kind(Kind::Text), s(v) {}
    FormatArg(const char* v) : kind(Kind::Text), s(v ? std::string_view(v) : std::string_view()) {}
    FormatArg(const void* v) : kind(Kind::Pointer), p(v) {}
};

// Formats with the printf conversions (flags, width, precision, "*" and the
// length modifiers are accepted; lengths are ignored because every argument
// is already widened) plus "%@" for a text. A number given to "%@" prints as
// the platform prints a number object; a mismatch between a numeric
// conversion and a numeric argument converts the value instead of reading
// garbage. Missing arguments print nothing.
std::string formatArgs(std::string_view format, const std::vector<FormatArg>& args);

template <typename... Args>
std::string format(std::string_view fmt, const Args&... args) {
    return formatArgs(fmt, std::vector<FormatArg>{FormatArg(args)...});
}

}  // namespace platform
