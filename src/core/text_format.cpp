#include "core/text_format.h"

#include "core/cp932.h"

namespace zar {

std::string WideNumber(int64_t n) {
    // Digits taken from the magnitude as unsigned, so the lowest value has one too.
    uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    std::string digits;
    do {
        // U+FF10 + d is EF BC 90+d in UTF-8.
        const char wide[] = {'\xEF', '\xBC', static_cast<char>(0x90 + magnitude % 10), '\0'};
        digits.insert(0, wide);
        magnitude /= 10;
    } while (magnitude != 0);
    return n < 0 ? "－" + digits : digits;
}

std::string RightAlign(const std::string& text, int width) {
    int characters = 0;
    for (unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80) ++characters;  // not a continuation byte
    }
    return characters >= width ? text : std::string(width - characters, ' ') + text;
}

std::string UpperCase(std::string_view utf8) {
    std::string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t start = pos;
        char32_t c = NextUtf8(utf8, pos);
        if (pos <= start) break;
        if (c >= U'a' && c <= U'z') {
            out += static_cast<char>(c - U'a' + U'A');
        } else if (c >= U'ａ' && c <= U'ｚ') {
            AppendUtf8(out, c - U'ａ' + U'Ａ');
        } else {
            out.append(utf8.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace zar
