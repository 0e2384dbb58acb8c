/*
 * Checks a type text against a small grammar and turns a declared type into one that passes. The
 * check moves one cursor through words parted by single spaces, then an optional parenthesis with
 * one or two signed numbers, and must end at the end of the text. The rewrite folds blanks first,
 * since the grammar takes no tabs or doubled spaces between words, and falls back to an affinity
 * name.
 */
#include "expansion/values/sql_type_name.h"

#include "expansion/values/text_chars.h"

#include "expansion/values/sql_affinity.h"

namespace {

// A small cursor over the text; each reader advances only on a match.
struct type_text {
    // Borrowed, so the string must outlive the cursor.
    const std::string& text;
    std::size_t at = 0;

    bool done() const { return at == text.size(); }
    bool take(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool take_word() {
        const std::size_t start = at;
        while (at < text.size() && is_word_char(text[at])) ++at;
        return at > start;
    }
    bool take_digits() {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at > start;
    }
    void skip_blanks() {
        while (take(' ')) {
        }
    }
    // [+-]digits[.digits], with blanks around it.
    bool take_signed_number() {
        skip_blanks();
        if (!take('+')) take('-');
        if (!take_digits()) return false;
        if (take('.') && !take_digits()) return false;
        skip_blanks();
        return true;
    }
};

}  // namespace

// Hand-written rather than a std::regex: the text comes from the caller and
// may be very long, and libstdc++'s regex recurses once per character.
bool is_sql_type_name(const std::string& text) {
    type_text t{text};
    if (t.done()) return true;
    if (!t.take_word()) return false;
    while (t.take(' ')) {
        if (!t.take_word()) {
            // Gives back a space that no word follows: in "VARCHAR (20)" it is taken again before
            // the parenthesis, while "INT " fails there for want of one.
            t.at -= 1;
            break;
        }
    }
    if (t.done()) return true;
    t.take(' ');
    if (!t.take('(') || !t.take_signed_number()) return false;
    if (t.take(',') && !t.take_signed_number()) return false;
    return t.take(')') && t.done();
}

namespace {

const char* affinity_name(affinity a) {
    switch (a) {
    case affinity::text:
        return "TEXT";
    case affinity::integer:
        return "INTEGER";
    case affinity::real:
        return "REAL";
    case affinity::blob:
        return "BLOB";
    default:
        return "NUMERIC";
    }
}

}  // namespace

std::string writable_type_name(const std::string& declared_type) {
    std::string folded;
    for (const char c : declared_type) {
        if (!is_blank(c)) {
            folded += c;
        } else if (!folded.empty() && folded.back() != ' ') {
            folded += ' ';
        }
    }
    if (!folded.empty() && folded.back() == ' ') folded.pop_back();
    // A text that is empty or all blanks folds to "", which passes, so a column without a type
    // stays without one.
    if (is_sql_type_name(folded)) return folded;
    return affinity_name(column_affinity(declared_type));
}
