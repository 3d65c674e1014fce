/*
 * Turns lists of ints, floats and strings into one text value of the settings store and back.
 * Numbers go through putWord and encode on the way out and through decode and getWord on the way
 * in, with a leading type byte that keeps the kinds apart. Strings carry an encoded header of
 * lengths followed by the raw text, which the reader cuts up again by counting UTF-16 units. The
 * Read functions report a problem in their result; the Get functions log it and hand back just the
 * values.
 */
#include "persistence/PrefsArray.h"

#include "platform/core/BitCast.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace PrefsArray {
namespace {

constexpr uint8_t kFloatType = 0;
constexpr uint8_t kIntType = 1;
constexpr uint8_t kStringType = 3;
constexpr size_t kMaxElementUnits = 255;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Four characters for every started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // A lone last byte fills two characters and a pair fills three; '=' makes up the quad. The
    // single byte 1 becomes "AQ==", which is how an empty int array is stored.
    if (rest == 1) {
        const uint32_t v = bytes[i] << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}

// Inverse of kAlphabet, so the two must change together. '=' gives -1 as well, which is how decode
// refuses padding in a wrong place.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict: whole quads, padding only at the end. None when the text is not Base64.
std::optional<std::vector<uint8_t>> decode(std::string_view text) {
    // Empty text passes and decodes to no bytes, so callers test for that themselves.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last quad may be padded, by one or two. In "AQ==" pad is 2, so two sextets are
        // read, 0 and 16, giving v = 16 << 12 = 0x10000 and the one byte 1.
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        uint32_t v = 0;
        for (int k = 0; k < 4 - pad; ++k) {
            const int s = sextet(text[i + static_cast<size_t>(k)]);
            if (s < 0) return std::nullopt;
            v |= static_cast<uint32_t>(s) << (18 - 6 * k);
        }
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

// Shifts fix the byte order whatever the machine's own is, and getWord mirrors them: 258 is stored
// as 2, 1, 0, 0.
void putWord(std::vector<uint8_t>& bytes, uint32_t word) {
    for (int k = 0; k < 4; ++k)
        bytes.push_back(static_cast<uint8_t>(word >> (8 * k)));
}

// Four bytes must exist from `at` on; readNumbers makes sure of it with its length test.
uint32_t getWord(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t word = 0;
    for (int k = 0; k < 4; ++k)
        word |= static_cast<uint32_t>(bytes[at + static_cast<size_t>(k)]) << (8 * k);
    return word;
}

std::string corrupt(std::string_view key) {
    return "Corrupt preference file for " + std::string(key);
}

template <class T>
void writeNumbers(pf::SettingsStore& store, std::string_view key, uint8_t type,
                  const std::vector<T>& values) {
    std::vector<uint8_t> bytes{type};
    bytes.reserve(1 + 4 * values.size());
    // Bits are copied, not converted, so a float comes back exactly: 1.0f is stored as 0x3F800000.
    for (T v : values)
        putWord(bytes, pf::BitCast<uint32_t>(v));
    store.SetString(key, encode(bytes));
}

template <class T>
Read<T> readNumbers(const pf::SettingsStore& store, std::string_view key, uint8_t type,
                    const char* kindName) {
    Read<T> result;
    if (!store.HasKey(key)) return result;
    const std::optional<std::vector<uint8_t>> bytes = decode(store.GetString(key));
    // One type byte plus whole words: 9 bytes hold two elements, while 7 leave a remainder of 2
    // and are refused.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0) {
        result.problem = corrupt(key);
        return result;
    }
    // Ints and floats have the same shape, so only this byte keeps one from being read as the
    // other.
    if ((*bytes)[0] != type) {
        result.problem = std::string(key) + " is not a " + kindName + " array";
        return result;
    }
    const size_t count = (bytes->size() - 1) / 4;
    result.values.reserve(count);
    for (size_t i = 0; i < count; ++i)
        result.values.push_back(pf::BitCast<T>(getWord(*bytes, 1 + 4 * i)));
    return result;
}

// Length of one UTF-8 sequence and its UTF-16 code units; none when malformed.
struct CodePoint {
    size_t bytes;
    size_t units;
};
// `at` must lie inside the text. The lead byte gives the length, and a continuation byte in its
// place is malformed.
std::optional<CodePoint> codePointAt(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    if (lead < 0x80)
        return CodePoint{1, 1};
    else if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    else
        return std::nullopt;
    if (at + length > text.size()) return std::nullopt;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return std::nullopt;
    // Four-byte sequences stand for code points beyond U+FFFF, which take a surrogate pair in
    // UTF-16; shorter ones take one unit.
    return CodePoint{length, length == 4 ? size_t{2} : size_t{1}};
}

std::optional<size_t> utf16Units(std::string_view text) {
    size_t units = 0;
    for (size_t at = 0; at < text.size();) {
        const std::optional<CodePoint> cp = codePointAt(text, at);
        if (!cp) return std::nullopt;
        units += cp->units;
        at += cp->bytes;
    }
    return units;
}

template <class T> std::vector<T> logged(Read<T> read) {
    if (!read.problem.empty()) pf::Log::Error(read.problem);
    return std::move(read.values);
}

} // namespace

void SetIntArray(pf::SettingsStore& store, std::string_view key, const std::vector<int>& values) {
    writeNumbers(store, key, kIntType, values);
}

void SetFloatArray(pf::SettingsStore& store, std::string_view key, const std::vector<float>& values) {
    writeNumbers(store, key, kFloatType, values);
}

bool SetStringArray(pf::SettingsStore& store, std::string_view key, const std::vector<std::string>& values) {
    std::vector<uint8_t> header{kStringType};
    header.reserve(1 + values.size());
    size_t total = 0;
    for (const std::string& v : values) {
        // Text that is not UTF-8 has no length in code units and could not be read back.
        const std::optional<size_t> units = utf16Units(v);
        if (!units) {
            pf::Log::Error("Strings must be UTF-8 text when setting " + std::string(key));
            return false;
        }
        if (*units > kMaxElementUnits) {
            pf::Log::Error("Strings cannot be longer than 255 characters when setting " + std::string(key));
            return false;
        }
        header.push_back(static_cast<uint8_t>(*units));
        total += v.size();
    }
    std::string text = encode(header);
    text.reserve(text.size() + 1 + total);
    // The bar is not in the Base64 alphabet, so the first one ends the header even when elements
    // contain bars. {"村", "ab"} is stored as "AwEC|村ab": header bytes 3, 1, 2, then the text.
    text += '|';
    for (const std::string& v : values)
        text += v;
    store.SetString(key, text);
    return true;
}

Read<int> ReadIntArray(const pf::SettingsStore& store, std::string_view key) {
    return readNumbers<int>(store, key, kIntType, "Int32");
}

Read<float> ReadFloatArray(const pf::SettingsStore& store, std::string_view key) {
    return readNumbers<float>(store, key, kFloatType, "Float");
}

Read<std::string> ReadStringArray(const pf::SettingsStore& store, std::string_view key) {
    Read<std::string> result;
    if (!store.HasKey(key)) return result;
    const std::string text = store.GetString(key);
    const size_t bar = text.find('|');
    if (bar == std::string::npos || bar < 4) {
        result.problem = corrupt(key);
        return result;
    }
    const std::optional<std::vector<uint8_t>> header = decode(std::string_view(text).substr(0, bar));
    if (!header || header->empty()) {
        result.problem = corrupt(key);
        return result;
    }
    if ((*header)[0] != kStringType) {
        result.problem = std::string(key) + " is not a string array";
        return result;
    }
    const std::string_view body = std::string_view(text).substr(bar + 1);
    size_t at = 0;
    result.values.reserve(header->size() - 1);
    for (size_t i = 1; i < header->size(); ++i) {
        const size_t start = at;
        size_t units = 0;
        // Steps over whole characters until the stored length is reached; a length of 0 takes
        // nothing and yields an empty string.
        while (units < (*header)[i]) {
            const std::optional<CodePoint> cp = at < body.size() ? codePointAt(body, at) : std::nullopt;
            // Fails when the body runs out, is malformed, or a surrogate pair would overshoot: a
            // stored length of 1 cannot end inside a two-unit character.
            if (!cp || units + cp->units > (*header)[i]) {
                // Elements already read are dropped, so a damaged value does not yield part of a
                // list.
                result.values.clear();
                result.problem = corrupt(key);
                return result;
            }
            units += cp->units;
            at += cp->bytes;
        }
        result.values.emplace_back(body.substr(start, at - start));
    }
    return result;
}

std::vector<int> GetIntArray(const pf::SettingsStore& store, std::string_view key) {
    return logged(ReadIntArray(store, key));
}

std::vector<float> GetFloatArray(const pf::SettingsStore& store, std::string_view key) {
    return logged(ReadFloatArray(store, key));
}

std::vector<std::string> GetStringArray(const pf::SettingsStore& store, std::string_view key) {
    return logged(ReadStringArray(store, key));
}

} // namespace PrefsArray
