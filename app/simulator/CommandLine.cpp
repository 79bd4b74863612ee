/*
 * Turns one line of a session script into words and reads numeric arguments; splitCommandLine
 * scans the line once from left to right, and parseNumber checks a single word afterwards.
 */
#include "app/simulator/CommandLine.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace simulator {

SplitLine splitCommandLine(const std::string& line) {
    SplitLine result;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // A "#" counts only where a word starts: "a#b" stays one word, while "a #b" ends after
        // "a".
        if (c == '#')
            break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // Any other backslash is kept as written, so a backslash before "n" keeps both
                // characters, and "" gives an empty word.
                if (q == '\\' && i < n && (line[i] == '"' || line[i] == '\\'))
                    q = line[i++];
                word += q;
            }
            if (!closed) {
                result.error = "a quote is not closed";
                // No partial words come back with an error.
                result.words.clear();
                return result;
            }
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n')
                word += line[i++];
        }
        result.words.push_back(word);
    }
    return result;
}

std::optional<double> parseNumber(const std::string& word) {
    if (word.empty())
        return std::nullopt;
    const char* begin = word.c_str();
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(begin, &end);
    // The end check rejects trailing text such as "12x"; ERANGE catches overflow such as "1e999".
    if (end != begin + word.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    // strtod also reads hexadecimal and "inf"; a script means plain decimals.
    for (char c : word) {
        // strtod skips leading blanks, which this check rejects too.
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E'))
            return std::nullopt;
    }
    return value;
}

}  // namespace simulator
