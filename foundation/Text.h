#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Foundation {

// Text is UTF-8 throughout the game. Wherever a rule counts or trims characters (user names,
// passwords, e-mail addresses, display names) it counts Unicode code points and trims Unicode
// white space, so "şifre1" has six characters and a non-breaking space is trimmed like a space.

// The code points of a UTF-8 text; a malformed sequence reads as one U+FFFD per bad byte.
std::vector<char32_t> DecodeUtf8(std::string_view text);
// UTF-8 of one code point; values outside Unicode are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(const std::vector<char32_t>& codePoints);

size_t CodePointCount(std::string_view text);
bool IsUnicodeWhiteSpace(char32_t codePoint);
// The text without leading and trailing Unicode white space.
std::string TrimUnicode(std::string_view text);
// The code point count of the trimmed text.
size_t TrimmedLength(std::string_view text);

} // namespace Quorvane::Foundation
