#include "gameserver/AccountRules.h"

#include "foundation/Text.h"

#include <utf8proc.h>

#include <cstdlib>

namespace Quorvane::GameServer {

namespace {

bool IsLetterOrDigit(char32_t c) {
    switch (utf8proc_category(utf8proc_int32_t(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND: return true;
    default: return false;
    }
}

bool IsControl(char32_t c) { return utf8proc_category(utf8proc_int32_t(c)) == UTF8PROC_CATEGORY_CC; }

// Characters that draw nothing, reorder or break the text around them, or mean nothing outside
// one vendor's fonts: controls, format characters (bidi overrides, zero-width ones, the byte order
// mark), line and paragraph separators, private-use characters, and every space but the plain one.
bool IsInvisibleOrReordering(char32_t c) {
    switch (utf8proc_category(utf8proc_int32_t(c))) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP: return true;
    case UTF8PROC_CATEGORY_ZS: return c != U' ';
    default: return false;
    }
}

// Letters that draw as blanks: the Hangul fillers and the empty Braille pattern. A name of them
// shows as nothing at all, and one beside ordinary letters looks like the name without it.
bool IsBlankLookAlike(char32_t c) { return c == 0x3164 || c == 0x2800 || c == 0x115F || c == 0x1160 || c == 0xFFA0; }

struct ScriptRange {
    char32_t first, last;
    int script;
};

enum Script : int { Latin = 1, Greek, Cyrillic, Armenian, Hebrew, Arabic, Georgian, Cherokee, EastAsian };

// The scripts whose letters are mistaken for one another, by their blocks. Han, kana and Hangul
// count as one, since Japanese and Korean names mix them.
constexpr ScriptRange ScriptRanges[] = {
    {0x0041, 0x005A, Latin},     {0x0061, 0x007A, Latin},       {0x00AA, 0x00AA, Latin},
    {0x00BA, 0x00BA, Latin},     {0x00C0, 0x02AF, Latin},       {0x1D00, 0x1D7F, Latin},
    {0x1E00, 0x1EFF, Latin},     {0x2C60, 0x2C7F, Latin},       {0xA720, 0xA7FF, Latin},
    {0xAB30, 0xAB6F, Latin},     {0xFF21, 0xFF3A, Latin},       {0xFF41, 0xFF5A, Latin},
    {0x0370, 0x03FF, Greek},     {0x1F00, 0x1FFF, Greek},       {0x0400, 0x052F, Cyrillic},
    {0x1C80, 0x1C8F, Cyrillic},  {0x2DE0, 0x2DFF, Cyrillic},    {0xA640, 0xA69F, Cyrillic},
    {0x0530, 0x058F, Armenian},  {0x0590, 0x05FF, Hebrew},      {0xFB1D, 0xFB4F, Hebrew},
    {0x0600, 0x06FF, Arabic},    {0x0750, 0x077F, Arabic},      {0x08A0, 0x08FF, Arabic},
    {0xFB50, 0xFDFF, Arabic},    {0xFE70, 0xFEFF, Arabic},      {0x10A0, 0x10FF, Georgian},
    {0x1C90, 0x1CBF, Georgian},  {0x13A0, 0x13FF, Cherokee},    {0xAB70, 0xABBF, Cherokee},
    {0x1100, 0x11FF, EastAsian}, {0x3040, 0x31FF, EastAsian},   {0x3400, 0x4DBF, EastAsian},
    {0x4E00, 0x9FFF, EastAsian}, {0xAC00, 0xD7AF, EastAsian},   {0xF900, 0xFAFF, EastAsian},
    {0xFF66, 0xFFDC, EastAsian}, {0x20000, 0x3FFFF, EastAsian},
};

// The script of a letter; letters of other scripts count by their 128-code-point block, which
// keeps each of the smaller scripts apart from its neighbours.
int ScriptOfLetter(char32_t c) {
    for (const ScriptRange& range : ScriptRanges) {
        if (c >= range.first && c <= range.last) {
            return range.script;
        }
    }
    return 0x1000 + int(c / 128);
}

bool IsLetter(char32_t c) {
    return IsLetterOrDigit(c) && utf8proc_category(utf8proc_int32_t(c)) != UTF8PROC_CATEGORY_ND;
}

// Whether every letter (digits and punctuation aside) comes from one script, so "аlice" with a
// Cyrillic "а" cannot stand beside "alice".
bool IsSingleScript(const std::vector<char32_t>& text) {
    int seen = 0;
    for (char32_t c : text) {
        if (!IsLetter(c)) {
            continue;
        }
        const int script = ScriptOfLetter(c);
        if (seen != 0 && script != seen) {
            return false;
        }
        seen = script;
    }
    return true;
}

bool LengthBetween(std::string_view text, size_t low, size_t high) {
    const size_t length = Foundation::CodePointCount(text);
    return length >= low && length <= high;
}

} // namespace

bool IsValidUserName(std::string_view userName) {
    if (!LengthBetween(userName, 3, 24)) {
        return false;
    }
    const std::vector<char32_t> codePoints = Foundation::DecodeUtf8(userName);
    for (char32_t c : codePoints) {
        if ((!IsLetterOrDigit(c) && c != U'_' && c != U'.' && c != U'-') || IsBlankLookAlike(c)) {
            return false;
        }
    }
    return IsSingleScript(codePoints);
}

bool IsValidEmail(std::string_view email) {
    if (email.size() > 254) {
        return false;
    }
    const size_t at = email.find('@');
    if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    if (email.substr(at + 1).find('.') == std::string_view::npos) {
        return false;
    }
    for (char32_t c : Foundation::DecodeUtf8(email)) {
        if (IsControl(c) || Foundation::IsUnicodeWhiteSpace(c) || c == 0xFFFD) {
            return false;
        }
    }
    return true;
}

bool IsValidPassword(std::string_view password) { return LengthBetween(password, 6, 128); }

bool IsValidDisplayName(std::string_view displayName) {
    if (!LengthBetween(Foundation::TrimUnicode(displayName), 3, 24)) {
        return false;
    }
    for (char32_t c : Foundation::DecodeUtf8(displayName)) {
        if (IsInvisibleOrReordering(c) || IsBlankLookAlike(c) || c == 0xFFFD) {
            return false;
        }
    }
    return true;
}

bool IsValidPhone(std::string_view phone) {
    if (phone.empty()) {
        return true;
    }
    if (phone.size() < 7 || phone.size() > 20) {
        return false;
    }
    for (size_t i = 0; i < phone.size(); ++i) {
        const char c = phone[i];
        const bool allowed = (c >= '0' && c <= '9') || c == ' ' || (c == '+' && i == 0);
        if (!allowed) {
            return false;
        }
    }
    return true;
}

std::string CaseFoldKey(std::string_view text) {
    // utf8proc reads up to the first NUL; "alice\0junk" must not fold to alice's key.
    if (text.find('\0') != std::string_view::npos) {
        return {};
    }
    std::string terminated(text);
    utf8proc_uint8_t* folded = utf8proc_NFKC_Casefold(reinterpret_cast<const utf8proc_uint8_t*>(terminated.c_str()));
    if (folded == nullptr) {
        return terminated;
    }
    std::string key(reinterpret_cast<const char*>(folded));
    std::free(folded);
    return key;
}

} // namespace Quorvane::GameServer
