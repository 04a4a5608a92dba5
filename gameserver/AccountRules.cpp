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
    case UTF8PROC_CATEGORY_ND:
        return true;
    default:
        return false;
    }
}

bool IsControl(char32_t c) { return utf8proc_category(utf8proc_int32_t(c)) == UTF8PROC_CATEGORY_CC; }

bool LengthBetween(std::string_view text, size_t low, size_t high) {
    const size_t length = Foundation::CodePointCount(text);
    return length >= low && length <= high;
}

} // namespace

bool IsValidUserName(std::string_view userName) {
    if (!LengthBetween(userName, 3, 24)) {
        return false;
    }
    for (char32_t c : Foundation::DecodeUtf8(userName)) {
        if (!IsLetterOrDigit(c) && c != U'_' && c != U'.' && c != U'-') {
            return false;
        }
    }
    return true;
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
        if (IsControl(c)) {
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
    const std::string terminated(text);
    utf8proc_uint8_t* folded = utf8proc_NFKC_Casefold(reinterpret_cast<const utf8proc_uint8_t*>(terminated.c_str()));
    if (folded == nullptr) {
        return terminated;
    }
    std::string key(reinterpret_cast<const char*>(folded));
    std::free(folded);
    return key;
}

} // namespace Quorvane::GameServer
