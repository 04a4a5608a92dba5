/*
 * Maps text to upper case one code point at a time, decoding and re-encoding UTF-8, without
 * consulting the device's language.
 */
#include "host/text/TextCase.h"

#include <utf8proc.h>

#include "foundation/Text.h"

namespace Quorvane::Host {

std::string ToUpperInvariant(std::string_view text) {
    std::string upper;
    upper.reserve(text.size());
    for (const char32_t codePoint : Foundation::DecodeUtf8(text)) {
        Foundation::AppendUtf8(upper, char32_t(utf8proc_toupper(utf8proc_int32_t(codePoint))));
    }
    return upper;
}

} // namespace Quorvane::Host
