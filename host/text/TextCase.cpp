#include "host/text/TextCase.h"

#include <utf8proc.h>

#include "foundation/Text.h"

namespace Quorvane::Host {

namespace {

char32_t UpperInvariant(char32_t codePoint) { return char32_t(utf8proc_toupper(utf8proc_int32_t(codePoint))); }

template <class Rule>
std::string Upper(std::string_view text, Rule rule) {
    std::string upper;
    upper.reserve(text.size());
    for (const char32_t codePoint : Foundation::DecodeUtf8(text)) {
        Foundation::AppendUtf8(upper, rule(codePoint));
    }
    return upper;
}

} // namespace

std::string ToUpperInvariant(std::string_view text) { return Upper(text, UpperInvariant); }

std::string ToUpperTurkish(std::string_view text) {
    return Upper(text, [](char32_t codePoint) {
        // The dotted and dotless i are two letters in Turkish; U+0130 is the capital dotted I.
        return codePoint == U'i' ? U'\u0130' : UpperInvariant(codePoint);
    });
}

} // namespace Quorvane::Host
