/*
 * Finds the module of a virtual table by walking its CREATE VIRTUAL TABLE text token by token, and
 * tells whether a suffix is among those listed for a module. virtual_table_module pulls tokens
 * from sql_tokens in the statement's fixed order and gives up with an empty string at the first
 * word that does not fit. Its lower-case result is the form in which documented_shadow compares
 * module; that function lowers only the suffix.
 */
#include "expansion/run/virtual_table_module.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Bytes from 0x80 up count as word characters, so a UTF-8 name stays one token.
bool is_word_char(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// Reads SQL tokens as SQLite's tokenizer splits them, as far as a CREATE
// VIRTUAL TABLE statement needs: words, quoted names (unquoted), single marks.
class sql_tokens {
public:
    explicit sql_tokens(const std::string& sql) : sql_(sql) {}

    std::string next() {
        skip_space();
        if (at_ >= sql_.size()) return "";
        const char c = sql_[at_];
        const char* const quotes = "\"'`[";
        if (std::strchr(quotes, c) != nullptr) return quoted(c == '[' ? ']' : c);
        const std::size_t start = at_;
        while (at_ < sql_.size() && is_word_char(static_cast<unsigned char>(sql_[at_]))) ++at_;
        // A mark that starts no word is a token by itself, so at_ still moves on: main.t gives
        // main, the dot, then t.
        if (at_ == start) ++at_;
        return sql_.substr(start, at_ - start);
    }

    // The next token is a word or name, compared without case.
    bool next_is(const char* word) { return lower(next()) == word; }

private:
    void skip_space() {
        for (;;) {
            while (at_ < sql_.size() && std::isspace(static_cast<unsigned char>(sql_[at_]))) ++at_;
            if (sql_.compare(at_, 2, "--") == 0) {
                at_ = sql_.find('\n', at_);
            } else if (sql_.compare(at_, 2, "/*") == 0) {
                const std::size_t end = sql_.find("*/", at_ + 2);
                at_ = end == std::string::npos ? end : end + 2;
            } else {
                return;
            }
            // A comment without an end runs to the end of the text; compare would throw on npos in
            // the next turn.
            if (at_ == std::string::npos) at_ = sql_.size();
        }
    }

    // A name in quotes; a doubled closing quote stands for one.
    std::string quoted(char close) {
        std::string name;
        for (++at_; at_ < sql_.size(); ++at_) {
            if (sql_[at_] != close) {
                name += sql_[at_];
            } else if (close != ']' && at_ + 1 < sql_.size() && sql_[at_ + 1] == close) {
                name += close;
                ++at_;
            } else {
                ++at_;
                break;
            }
        }
        return name;
    }

    const std::string& sql_;
    std::size_t at_ = 0;
};

}  // namespace

std::string virtual_table_module(const std::string& sql) {
    sql_tokens tokens(sql);
    if (!tokens.next_is("create") || !tokens.next_is("virtual") || !tokens.next_is("table")) {
        return "";
    }
    std::string word = tokens.next();
    if (lower(word) == "if") {
        if (!tokens.next_is("not") || !tokens.next_is("exists")) return "";
        word = tokens.next();
    }
    // The name, perhaps after its schema's.
    word = tokens.next();
    // For main.t the word after the first name is the dot, so the table's own name is passed over;
    // without a schema this word is already USING.
    if (word == ".") {
        tokens.next();
        word = tokens.next();
    }
    if (lower(word) != "using") return "";
    return lower(tokens.next());
}

shadow_table documented_shadow(const std::string& module, const std::string& suffix) {
    const std::initializer_list<const char*> fts3 = {"content", "segments", "segdir", "docsize",
                                                     "stat"};
    const std::initializer_list<const char*> fts5 = {"data", "idx", "content", "docsize", "config"};
    const std::initializer_list<const char*> rtree = {"node", "parent", "rowid"};
    // Assigning an initializer_list copies no elements: names refers to the arrays of the lists
    // above, which last until the function returns.
    std::initializer_list<const char*> names;
    if (module == "fts3" || module == "fts4") {
        names = fts3;
    } else if (module == "fts5") {
        names = fts5;
    } else if (module == "rtree" || module == "rtree_i32" || module == "geopoly") {
        names = rtree;
    } else {
        return shadow_table::unknown_module;
    }
    const std::string name = lower(suffix);
    return std::find(names.begin(), names.end(), name) != names.end() ? shadow_table::yes
                                                                      : shadow_table::no;
}
