#include "core/cp932.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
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

// How Windows ranks the codes of a character that CP932 holds more than once:
// a JIS X 0208 code first, then NEC row 13 (0x87), then the IBM extension rows
// (0xFA..0xFC); the NEC-selected IBM rows (0xED, 0xEE) are read but never
// written. Lower is preferred.
int WriteRank(unsigned char lead) {
    if (lead == 0x87) return 1;
    if (lead >= 0xFA && lead <= 0xFC) return 2;
    if (lead == 0xED || lead == 0xEE) return 3;
    return 0;
}
constexpr int kWorstRank = 3;

// The CP932 tables, built once from glibc's converter. Every byte and pair it
// reads as a character decodes to that character; a character with several
// codes is written with the one Windows writes (see WriteRank).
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

    // Writes the CP932 bytes of a code point to `dst` (room for 2) and returns
    // their number, or 0 when CP932 cannot write it.
    int Encode(char32_t cp, char* dst) const {
        if (cp < 0x80) {
            dst[0] = static_cast<char>(cp);
            return 1;
        }
        if (cp >= kRawByteBase + 0x80 && cp <= kRawByteBase + 0xFF) {
            dst[0] = static_cast<char>(cp - kRawByteBase);
            return 1;
        }
        if (cp < encode_.size() && encode_[cp] != 0) {
            uint16_t v = encode_[cp];
            if (v < 0x100) {
                dst[0] = static_cast<char>(v);
                return 1;
            }
            dst[0] = static_cast<char>(v >> 8);
            dst[1] = static_cast<char>(v & 0xFF);
            return 2;
        }
        // Characters CP932 writes without reading them back the same way
        // (the yen sign, the wave dash and minus sign of input methods).
        std::lock_guard lock(mutex_);
        std::string bytes = IconvEncode(encoder_, cp);
        if (bytes.empty() || bytes.size() > 2) return 0;
        std::memcpy(dst, bytes.data(), bytes.size());
        return static_cast<int>(bytes.size());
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
            if (cp != 0 && cp < encode_.size()) {
                single_[b] = cp;
                encode_[cp] = static_cast<uint16_t>(b);
            }
        }
        double_.assign((kLeadLast - kLeadFirst + 1) * kTrailCount, 0);
        // The pairs, best-ranked rows first, so that a character's first code
        // is the one written.
        for (int rank = 0; rank <= kWorstRank; ++rank) {
            for (int lead = kLeadFirst; lead <= kLeadLast; ++lead) {
                if (!IsLead(static_cast<unsigned char>(lead)) ||
                    WriteRank(static_cast<unsigned char>(lead)) != rank) {
                    continue;
                }
                for (int trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                    unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                             static_cast<unsigned char>(trail)};
                    char32_t cp = IconvDecode(dec, pair, 2);
                    if (cp == 0 || cp >= encode_.size()) continue;
                    double_[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)] = cp;
                    if (encode_[cp] == 0) encode_[cp] = static_cast<uint16_t>(lead << 8 | trail);
                }
            }
        }
        iconv_close(dec);
    }

    std::array<char32_t, 256> single_{};
    std::vector<char32_t> double_;
    std::vector<uint16_t> encode_ = std::vector<uint16_t>(0x10000, 0);  // BMP -> bytes, 0 = none
    iconv_t encoder_ = reinterpret_cast<iconv_t>(-1);
    mutable std::mutex mutex_;
};

}  // namespace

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
            if (trail >= 0x80) {
                // A pair that is no character: both bytes stay raw and the
                // next character starts after them, as Windows reads it (an
                // ASCII second byte is read on its own). Starting again at the
                // second byte could read a character there that is saved as
                // other bytes, which would pair with this raw byte when read
                // back (81 EE F9 would become 81 + ￢, saved as 81 81 CA).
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
    // CP932 never takes more bytes than UTF-8 for the same text ("?" included).
    out.resize(utf8.size());
    char* dst = out.data();
    bool ok = true;
    const Tables* tables = nullptr;
    for (size_t pos = 0; pos < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[pos]);
        if (b < 0x80) {
            *dst++ = static_cast<char>(b);
            ++pos;
            continue;
        }
        size_t start = pos;
        char32_t cp = NextUtf8(utf8, pos);
        bool invalid = cp == 0xFFFD && utf8.substr(start, pos - start) != "\xEF\xBF\xBD";
        if (!tables) tables = &Tables::Get();
        int n = invalid ? 0 : tables->Encode(cp, dst);
        if (n == 0) {
            if (ok && bad) *bad = std::string(utf8.substr(start, pos - start));
            ok = false;
            *dst++ = '?';
        } else {
            dst += n;
        }
    }
    out.resize(static_cast<size_t>(dst - out.data()));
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

size_t Cp932Prefix(std::string_view bytes, size_t limit) {
    size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<unsigned char>(bytes[i]);
        size_t len = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
        if (i + len > limit) break;
        i += len;
    }
    return i;
}

std::string AsSaved(std::string_view utf8) {
    std::string bytes;
    Utf8ToCp932(utf8, bytes);
    if (bytes.size() > kLongestSavedText) bytes.resize(Cp932Prefix(bytes, kLongestSavedText));
    return Cp932ToUtf8(bytes);
}

}  // namespace zar
