/*
 * Formats printf-style patterns against a vector of typed arguments. formatArgs parses each
 * directive and takes arguments in order. It converts each argument to the type its conversion
 * needs through asSigned, asReal or describeNumber. Numeric directives are rebuilt without their
 * length modifiers and passed to snprintf through callSnprintf. Padding for %c, %s and %@ is done
 * here by counting characters. Each call runs under the C locale through ScopedCLocale, so decimal
 * points do not follow the user's locale. %@ prints text as it is and numbers as the platform
 * describes them.
 */
#include "platform/foundation/Format.hpp"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {

// A C-locale object shared by every call; uselocale() switches only this
// thread, so formatting never depends on (or changes) the process locale.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

class ScopedCLocale {
  public:
    // uselocale returns the thread's previous locale. The destructor puts it back on every way out
    // of formatArgs.
    ScopedCLocale() : old_(uselocale(cLocale())) {}
    ~ScopedCLocale() { uselocale(old_); }

  private:
    locale_t old_;
};

template <typename T>
std::string callSnprintf(const std::string& spec, T value) {
    char small[128];
    // snprintf returns the full length it needed. If that does not fit in 128 bytes, a second call
    // writes into a buffer of exactly that length plus one for the terminator. resize then drops
    // the terminator.
    int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0) {
        return std::string();
    }
    if (static_cast<size_t>(n) < sizeof small) {
        return std::string(small, static_cast<size_t>(n));
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    big.resize(static_cast<size_t>(n));
    return big;
}

// How the platform prints a number object: integers plainly, reals with up
// to 15 significant digits and no trailing zeros.
std::string describeNumber(const FormatArg& a) {
    switch (a.kind) {
        case FormatArg::Kind::Signed:
            return callSnprintf("%lld", static_cast<long long>(a.i));
        case FormatArg::Kind::Unsigned:
            return callSnprintf("%llu", static_cast<unsigned long long>(a.u));
        case FormatArg::Kind::Real:
            // For example, 0.1 prints "0.1", 3.0 prints "3", and 1e20 prints "1e+20".
            return callSnprintf("%.15g", a.d);
        case FormatArg::Kind::Pointer:
            return callSnprintf("%p", a.p);
        case FormatArg::Kind::Text:
            return std::string(a.s);
    }
    return std::string();
}

int64_t asSigned(const FormatArg& a) {
    switch (a.kind) {
        case FormatArg::Kind::Signed:
            return a.i;
        case FormatArg::Kind::Unsigned:
            // Values above INT64_MAX come out negative.
            return static_cast<int64_t>(a.u);
        case FormatArg::Kind::Real:
            if (!std::isfinite(a.d))
                return 0;
            // The bounds sit just inside the int64 range, so no double outside that range is ever
            // cast. Doubles that are not finite read as 0.
            if (a.d >= 9.2e18)
                return INT64_MAX;
            if (a.d <= -9.2e18)
                return INT64_MIN;
            return static_cast<int64_t>(a.d);
        case FormatArg::Kind::Pointer:
            return static_cast<int64_t>(reinterpret_cast<intptr_t>(a.p));
        case FormatArg::Kind::Text:
            return 0;
    }
    return 0;
}

double asReal(const FormatArg& a) {
    switch (a.kind) {
        case FormatArg::Kind::Signed:
            return static_cast<double>(a.i);
        case FormatArg::Kind::Unsigned:
            return static_cast<double>(a.u);
        case FormatArg::Kind::Real:
            return a.d;
        // Pointers and text read as 0.0.
        default:
            return 0.0;
    }
}

// Pads a text to a printf width ("-" flag: pad on the right).
std::string pad(std::string text, bool leftAlign, int width) {
    // Width counts characters, not bytes: count UTF-8 lead bytes.
    int chars = 0;
    for (unsigned char c : text) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so "é" (two bytes) counts as one.
        if ((c & 0xC0) != 0x80)
            ++chars;
    }
    if (width > chars) {
        std::string fill(static_cast<size_t>(width - chars), ' ');
        text = leftAlign ? text + fill : fill + text;
    }
    return text;
}

}  // namespace

std::string formatArgs(std::string_view fmt, const std::vector<FormatArg>& args) {
    ScopedCLocale cLocaleHere;
    std::string out;
    out.reserve(fmt.size() + 16);
    size_t next = 0;
    // Once the arguments run out, takeArg answers null and later directives print nothing.
    auto takeArg = [&]() -> const FormatArg* {
        return next < args.size() ? &args[next++] : nullptr;
    };

    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A lone % at the end is copied as it stands.
        if (i + 1 >= fmt.size()) {
            out += '%';
            break;
        }
        if (fmt[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Parse %[flags][width][.precision][length]conversion.
        size_t j = i + 1;
        std::string flags;
        while (j < fmt.size() &&
               std::string_view("-+ #0'").find(fmt[j]) != std::string_view::npos) {
            // The ' flag is accepted but not passed on to snprintf.
            if (fmt[j] != '\'')
                flags += fmt[j];
            ++j;
        }
        int width = -1;
        if (j < fmt.size() && fmt[j] == '*') {
            const FormatArg* w = takeArg();
            width = w ? static_cast<int>(asSigned(*w)) : 0;
            // As in printf, a negative `*` width means left alignment: -5 becomes the "-" flag
            // with width 5.
            if (width < 0) {
                flags += '-';
                width = -width;
            }
            ++j;
        } else {
            while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') {
                width = (width < 0 ? 0 : width) * 10 + (fmt[j] - '0');
                ++j;
            }
        }
        int precision = -1;
        if (j < fmt.size() && fmt[j] == '.') {
            ++j;
            precision = 0;
            if (j < fmt.size() && fmt[j] == '*') {
                const FormatArg* p = takeArg();
                precision = p ? static_cast<int>(asSigned(*p)) : 0;
                // A negative `*` precision counts as no precision, as in printf.
                if (precision < 0)
                    precision = -1;
                ++j;
            } else {
                while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') {
                    precision = precision * 10 + (fmt[j] - '0');
                    ++j;
                }
            }
        }
        // Length modifiers are skipped. Each conversion below supplies its own length, because the
        // arguments already hold 64-bit values.
        while (j < fmt.size() &&
               std::string_view("hlLqjzt").find(fmt[j]) != std::string_view::npos) {
            ++j;
        }
        // A directive cut off by the end of the pattern is copied as written.
        if (j >= fmt.size()) {
            out.append(fmt.substr(i));
            break;
        }
        char conv = fmt[j];
        size_t start = i;
        i = j;

        std::string spec = "%" + flags;
        if (width >= 0)
            spec += std::to_string(width);
        if (precision >= 0)
            spec += "." + std::to_string(precision);

        // For example, "%k" stays "%k". Any `*` width or precision it had has already consumed its
        // argument.
        if (std::string_view("diuoxXcfFeEgGaAps@").find(conv) == std::string_view::npos) {
            // Unknown conversion: keep the text as written, use no argument.
            out.append(fmt.substr(start, j + 1 - start));
            continue;
        }
        const FormatArg* arg = takeArg();
        if (!arg) {
            continue;
        }
        bool leftAlign = flags.find('-') != std::string::npos;
        switch (conv) {
            case 'd':
            case 'i':
                out += callSnprintf(spec + "lld", static_cast<long long>(asSigned(*arg)));
                break;
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                // An unsigned argument keeps its value. Others go through asSigned, so -1 printed
                // with %x gives ffffffffffffffff.
                out += callSnprintf(
                    spec + "ll" + conv,
                    static_cast<unsigned long long>(arg->kind == FormatArg::Kind::Unsigned
                                                        ? arg->u
                                                        : static_cast<uint64_t>(asSigned(*arg))));
                break;
            case 'c': {
                int64_t v = asSigned(*arg);
                // Only the low byte of the value is used. Width comes from pad, not snprintf.
                out += pad(std::string(1, static_cast<char>(v)), leftAlign, width);
                break;
            }
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                out += callSnprintf(spec + conv, asReal(*arg));
                break;
            case 'p':
                // %p ignores flags and width. An argument that is not a pointer prints as a null
                // pointer.
                out += callSnprintf("%p", arg->kind == FormatArg::Kind::Pointer ? arg->p : nullptr);
                break;
            case 's':
            case '@': {
                // Both %s and %@ accept numbers. For example, a real 3.0 prints "3" through
                // describeNumber.
                std::string text =
                    arg->kind == FormatArg::Kind::Text ? std::string(arg->s) : describeNumber(*arg);
                // Precision cuts %s text to that many bytes. %@ ignores precision.
                if (conv == 's' && precision >= 0 && static_cast<size_t>(precision) < text.size()) {
                    text.resize(static_cast<size_t>(precision));
                }
                out += pad(std::move(text), leftAlign, width);
                break;
            }
            default:
                break;
        }
    }
    return out;
}

}  // namespace platform
