/*
 * Works out from a database name alone which file SQLite would open, without opening it. A URI is
 * split into authority, path, query and fragment; the path is decoded, the query is searched for a
 * memory mode and the fragment is ignored. An empty result means that there is no file to look at.
 */
#include "expansion/run/database_file.h"

#include <cstddef>

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes text[begin, end) as SQLite decodes a URI's path, key or value: %HH
// is that byte, other bytes stand for themselves, and %00 ends the text.
std::string percent_decoded(const std::string& text, std::size_t begin, std::size_t end) {
    std::string decoded;
    for (std::size_t i = begin; i < end; ++i) {
        // Both digits must lie before end, so a cut-off "%4" or a "%zz" stays as it is, while
        // "a%20b" becomes "a b".
        if (text[i] == '%' && i + 2 < end && hex_digit(text[i + 1]) >= 0 &&
            hex_digit(text[i + 2]) >= 0) {
            const char byte =
                static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            if (byte == '\0') break;
            decoded += byte;
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Whether the query text[begin, end) (key=value pairs joined by '&') asks for mode=memory.
bool memory_mode(const std::string& text, std::size_t begin, std::size_t end) {
    while (begin < end) {
        std::size_t pair_end = text.find('&', begin);
        // find looks through the whole name, so an '&' beyond end, in the fragment say, must not
        // stretch the last pair.
        if (pair_end == std::string::npos || pair_end > end) pair_end = end;
        std::size_t equals = text.find('=', begin);
        // A pair without '=' is passed over. Key and value are decoded before the comparison, so
        // "%6Dode=memory" counts too.
        if (equals != std::string::npos && equals < pair_end &&
            percent_decoded(text, begin, equals) == "mode" &&
            percent_decoded(text, equals + 1, pair_end) == "memory") {
            return true;
        }
        begin = pair_end + 1;
    }
    return false;
}

}  // namespace

std::string database_file(const std::string& name) {
    const std::string scheme = "file:";
    if (name.compare(0, scheme.size(), scheme) != 0) return name == ":memory:" ? "" : name;
    std::size_t path_begin = scheme.size();
    if (name.compare(path_begin, 2, "//") == 0) {
        const std::size_t authority_begin = path_begin + 2;
        path_begin = name.find('/', authority_begin);
        if (path_begin == std::string::npos) path_begin = name.size();
        const std::string authority = name.substr(authority_begin, path_begin - authority_begin);
        if (!authority.empty() && authority != "localhost") return name;
    }
    const std::size_t fragment = name.find('#', path_begin);
    const std::size_t end = fragment == std::string::npos ? name.size() : fragment;
    std::size_t query = name.find('?', path_begin);
    // A '?' after the '#' belongs to the fragment and starts no query.
    if (query == std::string::npos || query > end) query = end;

    const std::string path = percent_decoded(name, path_begin, query);
    // Without a query, query + 1 lies past end and memory_mode finds nothing to read.
    if (path.empty() || path == ":memory:" || memory_mode(name, query + 1, end)) return "";
    // For example "file:file:a.db" gives "./file:a.db".
    return path.compare(0, scheme.size(), scheme) == 0 ? "./" + path : path;
}
