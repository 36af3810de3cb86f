/*
 * Converts the bytes that follow a data file's last table into hex text and back. WriteTail writes
 * a '#' header, then lowercase hex pairs, sixteen to a line. ParseTail reads blank-separated pairs
 * from a TextFile and skips blank and comment lines, so text written by WriteTail parses back to
 * the same bytes.
 */
#include "tail_text.h"

namespace zar::worldtext {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string WriteTail(std::string_view bytes, std::string_view dataFile) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "# Bytes after the last table of " + std::string(dataFile) + " (" +
                      std::to_string(bytes.size()) +
                      " bytes). The game never reads them;\n"
                      "# zar-data build appends them so that the file comes back byte for "
                      "byte.\n";
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        out += kHex[b >> 4];
        out += kHex[b & 15];
        // A line ends after every sixteenth byte and after the last byte, so 20 bytes give one
        // line of 16 and one of 4; an empty tail gives only the header.
        out += (i % 16 == 15 || i + 1 == bytes.size()) ? '\n' : ' ';
    }
    return out;
}

std::string ParseTail(const TextFile& file, Diagnostics& diag) {
    std::string bytes;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        if (IsBlankOrComment(file.lines[i])) continue;
        for (std::string_view token : SplitBlanks(file.lines[i])) {
            // A token must be exactly two hex digits, in either case; at the first bad token the
            // error names its line and the bytes read up to that point are returned.
            int hi = token.size() == 2 ? HexDigit(token[0]) : -1;
            int lo = token.size() == 2 ? HexDigit(token[1]) : -1;
            if (hi < 0 || lo < 0) {
                diag.Error(file.name, static_cast<int>(i + 1),
                           "'" + std::string(token) + "' is not a byte (two hex digits)");
                return bytes;
            }
            bytes += static_cast<char>(hi * 16 + lo);
        }
    }
    return bytes;
}

}  // namespace zar::worldtext
