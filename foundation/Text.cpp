/*
 * Converts between UTF-8 bytes and code points, and counts and trims text by code point. Decoding,
 * counting and trimming all step through DecodeOne, so they agree on where each character ends and
 * on how malformed bytes are read. DecodeOne moves forward at least one byte per call, which is
 * what ends their loops.
 */
#include "foundation/Text.h"

namespace Quorvane::Foundation {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one sequence at text[i]; returns the code point and advances i. Overlong forms,
// surrogates and truncated sequences are rejected one byte at a time.
char32_t DecodeOne(std::string_view text, size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return Replacement;
    }
    // Checked before the loop below, which reads up to text[i + length - 1].
    if (i + length > text.size()) {
        ++i;
        return Replacement;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return Replacement;
        }
        // Each continuation byte adds six bits: C5 9F starts as 5 and becomes 5 × 64 + 31 = 0x15F.
        value = (value << 6) | (next & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return Replacement;
    }
    i += length;
    return value;
}

} // namespace

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    // The byte count is an upper bound, as each code point uses at least one byte.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        out.push_back(DecodeOne(text, i));
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Replaced before the length is chosen, so an invalid value is written as the three bytes of
    // U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = Replacement;
    }
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

std::string EncodeUtf8(const std::vector<char32_t>& codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) {
        AppendUtf8(out, c);
    }
    return out;
}

size_t CodePointCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        DecodeOne(text, i);
    }
    return count;
}

// The Unicode White_Space property.
bool IsUnicodeWhiteSpace(char32_t c) {
    // The zero-width space U+200B lies just outside the range and is not trimmed.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Returns the original bytes between the first and last non-space code points. Malformed bytes
// decode to U+FFFD, which is not white space, so they are kept as they are.
std::string TrimUnicode(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    // Leading: step forward over white space code points.
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        if (!IsUnicodeWhiteSpace(DecodeOne(text, i))) {
            begin = at;
            break;
        }
        // When everything is white space, begin reaches the end of the text and the result is
        // empty.
        begin = i;
    }
    // Trailing: remember where the last non-space code point ended.
    size_t lastEnd = begin;
    // Scanning forward keeps to the code point boundaries DecodeOne finds. For " a b " begin is 1
    // and lastEnd finishes at 4, so the inner space stays.
    for (size_t i = begin; i < text.size();) {
        const char32_t c = DecodeOne(text, i);
        if (!IsUnicodeWhiteSpace(c)) {
            lastEnd = i;
        }
    }
    end = lastEnd;
    return std::string(text.substr(begin, end - begin));
}

size_t TrimmedLength(std::string_view text) { return CodePointCount(TrimUnicode(text)); }

} // namespace Quorvane::Foundation
