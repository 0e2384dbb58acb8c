#include "expansion/values/shown_value.h"

std::string shown_value(const char* text) {
    std::size_t characters = 0;
    for (const char* byte = text; *byte != '\0'; ++byte) {
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((static_cast<unsigned char>(*byte) & 0xC0) == 0x80) continue;
        if (characters++ == shown_value_characters) {
            return std::string(text, static_cast<std::size_t>(byte - text)) + "...";
        }
    }
    return text;
}
