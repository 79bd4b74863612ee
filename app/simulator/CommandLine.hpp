#pragma once
// One line of a session script split into words: blanks separate words, a
// word in double quotes may hold blanks (\" and \\ inside quotes stand for a
// quote and a backslash), and a word that starts with "#" begins a comment
// that runs to the end of the line.

#include <optional>
#include <string>
#include <vector>

namespace simulator {

struct SplitLine {
    std::vector<std::string> words;
    std::string error;  // set when the line cannot be read (an open quote)
};

SplitLine splitCommandLine(const std::string& line);

// A finite decimal number written whole ("12", "-0.5", "1e3"); nothing for
// anything else.
std::optional<double> parseNumber(const std::string& word);

}  // namespace simulator
