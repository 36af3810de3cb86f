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
            if (cp != 0 && IconvEncode(encoder_, cp) == std::string(1, static_cast<char>(b))) {
                single_[b] = cp;
                encode_[cp] = static_cast<uint16_t>(b);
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
                encode_[cp] = static_cast<uint16_t>(lead << 8 | trail);
            }
        }
        iconv_close(dec);
    }

    std::array<char32_t, 256> single_{};
    std::vector<char32_t> double_;
    std::vector<bool> otherPair_;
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
            if (tables->IsOtherPair(b, trail)) {
                // A pair CP932 reads but writes differently: both bytes stay raw,
                // so the next character starts after them.
                AppendUtf8(out, kRawByteBase + b);
                AppendUtf8(out, trail < 0x80 ? char32_t{trail} : kRawByteBase + trail);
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

}  // namespace zar
