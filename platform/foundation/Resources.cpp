/*
 * Finds the resources folder and serves localised strings from a table parsed out of
 * strings/en.strings inside it. The override folder and the table share one mutex. Setting the
 * folder or calling reloadLocalizedStrings only marks the table unloaded, and the next
 * localizedString reads and parses the file again. The parser is a small hand-written scanner over
 * "key" = "value"; entries with comments between them. On a malformed entry it logs the byte
 * offset and keeps the pairs read before it.
 */
#include "platform/foundation/Resources.hpp"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Log.hpp"

#ifndef VELMORANT_RESOURCES_DIR
// A relative default, so it is resolved against the process's working directory.
#define VELMORANT_RESOURCES_DIR "resources"
#endif

namespace platform {
namespace {

std::mutex& resourcesMutex() {
    static std::mutex m;
    return m;
}

std::string& overrideDirectory() {
    static std::string dir;
    return dir;
}

struct StringTable {
    // Stays true after a failed read, so a missing file is not read again on every lookup.
    bool loaded = false;
    std::map<std::string, std::string> entries;
};

StringTable& table() {
    static StringTable t;
    return t;
}

// Reads a quoted text starting at s[i] == '"'; handles \" \\ \n \t escapes.
bool readQuoted(const std::string& s, size_t& i, std::string& out) {
    // On success i ends just past the closing quote; out holds the unescaped text.
    if (i >= s.size() || s[i] != '"')
        return false;
    ++i;
    out.clear();
    while (i < s.size()) {
        char c = s[i++];
        if (c == '"')
            return true;
        if (c == '\\' && i < s.size()) {
            char e = s[i++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                // Any other escaped character is kept as written, so a backslash before a quote
                // gives the quote and a doubled backslash gives one backslash.
                default:
                    out += e;
                    break;
            }
            continue;
        }
        out += c;
    }
    // The text ended before a closing quote.
    return false;
}

// Skips whitespace, line comments and block comments in any mix; an unclosed block comment
// consumes the rest of the text.
void skipSpaceAndComments(const std::string& s, size_t& i) {
    while (i < s.size()) {
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 2;
        } else {
            break;
        }
    }
}

// Parses lines of the form  "KEY" = "text";  with // and /* */ comments.
std::map<std::string, std::string> parseStrings(const std::string& text, const std::string& path) {
    std::map<std::string, std::string> entries;
    size_t i = 0;
    while (true) {
        skipSpaceAndComments(text, i);
        if (i >= text.size())
            break;
        std::string key, value;
        // Start of this entry, kept only for the error message.
        size_t at = i;
        bool ok = readQuoted(text, i, key);
        skipSpaceAndComments(text, i);
        ok = ok && i < text.size() && text[i] == '=';
        if (ok)
            ++i;
        skipSpaceAndComments(text, i);
        ok = ok && readQuoted(text, i, value);
        skipSpaceAndComments(text, i);
        // The semicolon is optional: a pair without it is still accepted.
        if (ok && i < text.size() && text[i] == ';')
            ++i;
        // Parsing stops at the first bad entry, and the pairs read before it are still returned.
        if (!ok) {
            log("strings: cannot read %@ at byte %ld", path, static_cast<long>(at));
            break;
        }
        // For a repeated key, the later value replaces the earlier one.
        entries[key] = value;
    }
    return entries;
}

// The caller must hold resourcesMutex. The old entries are cleared first, so a missing file leaves
// an empty table rather than stale text.
void loadTableLocked(const std::string& dir) {
    StringTable& t = table();
    std::string path = dir + "/strings/en.strings";
    std::optional<std::string> text = FileManager::readFile(path);
    t.entries.clear();
    t.loaded = true;
    if (!text) {
        log("strings: no table at %@", path);
        return;
    }
    t.entries = parseStrings(*text, path);
}

}  // namespace

std::string resourcesDirectory() {
    {
        std::lock_guard<std::mutex> lock(resourcesMutex());
        if (!overrideDirectory().empty())
            return overrideDirectory();
    }
    const char* env = std::getenv("VELMORANT_RESOURCES");
    if (env && *env)
        return env;
    return VELMORANT_RESOURCES_DIR;
}

void setResourcesDirectory(const std::string& path) {
    std::lock_guard<std::mutex> lock(resourcesMutex());
    overrideDirectory() = path;
    // Only marks the table, so the new folder's file is read lazily by the next lookup.
    table().loaded = false;
}

std::string resourcePath(const std::string& relative) {
    return resourcesDirectory() + "/" + relative;
}

std::string localizedString(const std::string& key) {
    // Read before locking, because resourcesDirectory takes the same non-recursive mutex itself.
    std::string dir = resourcesDirectory();
    std::lock_guard<std::mutex> lock(resourcesMutex());
    if (!table().loaded)
        loadTableLocked(dir);
    auto it = table().entries.find(key);
    // A missing key answers the key itself, and so does every key when the table failed to load.
    return it == table().entries.end() ? key : it->second;
}

void reloadLocalizedStrings() {
    std::lock_guard<std::mutex> lock(resourcesMutex());
    table().loaded = false;
}

}  // namespace platform
