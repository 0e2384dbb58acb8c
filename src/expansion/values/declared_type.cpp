/*
 * Splits the text after a column's name into words, to cut the type off before its constraints or
 * to look for an ON CONFLICT clause. Both functions run a word_cursor from the start of the text
 * and compare whole words.
 */
#include "expansion/values/declared_type.h"

#include "expansion/values/text_chars.h"

namespace {

// The words of a type text in turn; anything between them (blanks,
// parentheses, commas) only separates.
struct word_cursor {
    // Held by reference, so the text must outlive the cursor.
    const std::string& text;
    std::size_t start = 0;
    std::size_t end = 0;

    // Moves on from the end of the last word; false once no word is left.
    bool next() {
        start = end;
        while (start < text.size() && !is_word_char(text[start])) ++start;
        end = start;
        while (end < text.size() && is_word_char(text[end])) ++end;
        return end > start;
    }

    // The present word is this upper-case word, without regard to case.
    bool is(const char* word) const {
        for (std::size_t i = start; i < end; ++i, ++word) {
            char c = text[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (*word != c) return false;
        }
        // Both must end together: NOTE fails against NOT inside the loop, and NO fails here.
        return *word == '\0';
    }

    bool begins_constraint() const {
        static const char* const words[] = {"CONSTRAINT", "PRIMARY",    "NOT",       "NULL",
                                            "UNIQUE",     "CHECK",      "DEFAULT",   "COLLATE",
                                            "REFERENCES", "GENERATED",  "AS"};
        for (const char* word : words) {
            if (is(word)) return true;
        }
        return false;
    }
};

}  // namespace

std::string declared_type(const std::string& type_text) {
    word_cursor words{type_text};
    std::size_t end = type_text.size();
    while (words.next()) {
        if (words.begins_constraint()) {
            // 'DECIMAL(10, 2) NOT NULL' is cut at NOT, and the blank before it goes below.
            end = words.start;
            break;
        }
    }
    while (end > 0 && is_blank(type_text[end - 1])) --end;
    return type_text.substr(0, end);
}

bool has_on_conflict_clause(const std::string& type_text) {
    word_cursor words{type_text};
    bool after_on = false;
    while (words.next()) {
        if (after_on && words.is("CONFLICT")) return true;
        // Set anew for each word, so CONFLICT counts only directly after ON; ON DELETE clears it.
        after_on = words.is("ON");
    }
    return false;
}
