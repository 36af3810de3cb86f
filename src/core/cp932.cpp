#include "core/cp932.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zar {

namespace {

constexpr int kLeadFirst = 0x81;
constexpr int kLeadLast = 0xFC;
constexpr int kTrailFirst = 0x40;
constexpr int kTrailLast = 0xFC;
constexpr int kTrailCount = kTrailLast - kTrailFirst + 1;

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Encodes one code point with glibc's CP932 converter; empty on failure.
std::string IconvEncode(iconv_t cd, char32_t cp) {
    char in[4];
    std::memcpy(in, &cp, 4);
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = 4, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return {};
    return std::string(out, op);
}

// Decodes one CP932 character of 1 or 2 bytes; 0 when it is not one.
char32_t IconvDecode(iconv_t cd, const unsigned char* bytes, size_t n) {
    char in[2];
    std::memcpy(in, bytes, n);
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = n, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || op - out != 4) {
        return 0;
    }
    char32_t cp;
    std::memcpy(&cp, out, 4);
    return cp;
}

// The CP932 tables, built once from glibc's converter. Only characters that
// CP932 writes back to the same bytes are decoded; every other sequence stays
// raw, which keeps decoding lossless (CP932 has several byte pairs for some
// characters, e.g. the NEC and IBM rows of the same kanji).
class Tables {
public:
    static const Tables& Get() {
        static const Tables tables;
        return tables;
    }

    // Code point of a single byte 0x80..0xFF, or 0 when it is not a character.
    char32_t Single(unsigned char b) const { return single_[b]; }

    // Code point of a lead/trail pair, or 0.
    char32_t Double(unsigned char lead, unsigned char trail) const {
        if (lead < kLeadFirst || lead > kLeadLast || trail < kTrailFirst || trail > kTrailLast) {
            return 0;
        }
        return double_[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)];
    }

    // True for a lead/trail pair that CP932 reads as a character but writes back
    // as other bytes (the NEC-selected rows of kanji that also have IBM codes).
    bool IsOtherPair(unsigned char lead, unsigned char trail) const {
        if (lead < kLeadFirst || lead > kLeadLast || trail < kTrailFirst || trail > kTrailLast) {
            return false;
        }
        return otherPair_[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)];
    }

    // CP932 bytes of a code point (1 or 2 bytes), or empty when CP932 cannot
    // write it.
    std::string Encode(char32_t cp) const {
        if (cp < 0x80) return std::string(1, static_cast<char>(cp));
        if (cp >= kRawByteBase + 0x80 && cp <= kRawByteBase + 0xFF) {
            return std::string(1, static_cast<char>(cp - kRawByteBase));
        }
        if (auto it = encode_.find(cp); it != encode_.end()) {
            uint16_t v = it->second;
            if (v < 0x100) return std::string(1, static_cast<char>(v));
            return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
        }
        // Characters CP932 writes without reading them back the same way
        // (the yen sign, the wave dash and minus sign of input methods).
        std::lock_guard lock(mutex_);
        return IconvEncode(encoder_, cp);
    }

    ~Tables() {
        if (encoder_ != reinterpret_cast<iconv_t>(-1)) iconv_close(encoder_);
    }

private:
    Tables() {
        iconv_t dec = iconv_open("UTF-32LE", "CP932");
        encoder_ = iconv_open("CP932", "UTF-32LE");
        if (dec == reinterpret_cast<iconv_t>(-1) || encoder_ == reinterpret_cast<iconv_t>(-1)) {
            // No CP932 converter: everything but ASCII stays raw.
            if (dec != reinterpret_cast<iconv_t>(-1)) iconv_close(dec);
            return;
        }
        for (int b = 0x80; b <= 0xFF; ++b) {
            unsigned char byte = static_cast<unsigned char>(b);
            char32_t cp = IconvDecode(dec, &byte, 1);
            if (cp != 0 && IconvEncode(encoder_, cp) == std::string(1, static_cast<char>(b))) {
                single_[b] = cp;
                encode_.emplace(cp, static_cast<uint16_t>(b));
            }
        }
        double_.assign((kLeadLast - kLeadFirst + 1) * kTrailCount, 0);
        otherPair_.assign(double_.size(), false);
        for (int lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            if (!IsLead(static_cast<unsigned char>(lead))) continue;
            for (int trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                         static_cast<unsigned char>(trail)};
                char32_t cp = IconvDecode(dec, pair, 2);
                if (cp == 0) continue;
                if (IconvEncode(encoder_, cp) != std::string(reinterpret_cast<char*>(pair), 2)) {
                    otherPair_[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)] = true;
                    continue;
                }
                double_[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)] = cp;
                encode_.emplace(cp, static_cast<uint16_t>(lead << 8 | trail));
            }
        }
        iconv_close(dec);
    }

    std::array<char32_t, 256> single_{};
    std::vector<char32_t> double_;
    std::vector<bool> otherPair_;
    std::unordered_map<char32_t, uint16_t> encode_;
    iconv_t encoder_ = reinterpret_cast<iconv_t>(-1);
    mutable std::mutex mutex_;
};

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t NextUtf8(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return 0xFFFD;
    }
    if (pos + extra >= s.size()) {  // cut off
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = cp << 6 | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return cp;
}

bool IsValidUtf8(std::string_view bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t start = pos;
        char32_t cp = NextUtf8(bytes, pos);
        if (cp == 0xFFFD && !(pos - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD")) {
            return false;
        }
    }
    return true;
}

std::string Cp932ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    const Tables* tables = nullptr;
    for (size_t i = 0; i < bytes.size();) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (!tables) tables = &Tables::Get();
        if (IsLead(b) && i + 1 < bytes.size()) {
            auto trail = static_cast<unsigned char>(bytes[i + 1]);
            char32_t cp = tables->Double(b, trail);
            if (cp != 0) {
                AppendUtf8(out, cp);
                i += 2;
                continue;
            }
            if (tables->IsOtherPair(b, trail)) {
                // A pair CP932 reads but writes differently: both bytes stay raw,
                // so the next character starts after them.
                AppendUtf8(out, kRawByteBase + b);
                AppendUtf8(out, kRawByteBase + trail);
                i += 2;
                continue;
            }
        }
        char32_t cp = tables->Single(b);
        AppendUtf8(out, cp != 0 ? cp : kRawByteBase + b);
        ++i;
    }
    return out;
}

bool Utf8ToCp932(std::string_view utf8, std::string& out, std::string* bad) {
    out.clear();
    out.reserve(utf8.size());
    bool ok = true;
    const Tables* tables = nullptr;
    for (size_t pos = 0; pos < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[pos]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++pos;
            continue;
        }
        size_t start = pos;
        char32_t cp = NextUtf8(utf8, pos);
        bool invalid = cp == 0xFFFD && utf8.substr(start, pos - start) != "\xEF\xBF\xBD";
        if (!tables) tables = &Tables::Get();
        std::string bytes = invalid ? std::string() : tables->Encode(cp);
        if (bytes.empty()) {
            if (ok && bad) *bad = std::string(utf8.substr(start, pos - start));
            ok = false;
            out += '?';
        } else {
            out += bytes;
        }
    }
    return ok;
}

size_t Cp932Length(std::string_view utf8) {
    std::string out;
    Utf8ToCp932(utf8, out);
    return out.size();
}

bool IsCp932Writable(std::string_view utf8) {
    std::string out;
    return Utf8ToCp932(utf8, out);
}

}  // namespace zar
