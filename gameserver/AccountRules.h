#pragma once

#include <string>
#include <string_view>

namespace Quorvane::GameServer {

// The shapes of the account fields the server accepts. Lengths count Unicode code points.
// A user name is 3 to 24 letters, digits, "_", "." and "-", its letters all of one script, none of
// them a letter that draws as a blank (the Hangul fillers, the empty Braille pattern).
bool IsValidUserName(std::string_view userName);
// One "@", a non-empty local part, a dot in the domain, at most 254 bytes, and no white space or
// control character anywhere (the address goes into the header of an outgoing e-mail, where a line
// break would let a sender add headers of their own).
bool IsValidEmail(std::string_view email);
bool IsValidPassword(std::string_view password);
// 3 to 24 code points after trimming; no control, format, private-use or separator character
// (the plain space aside), no letter that draws as a blank, nor the replacement character that
// stands for invalid UTF-8.
bool IsValidDisplayName(std::string_view displayName);
// Empty, or 7 to 20 characters of digits and spaces with at most one "+", in front.
bool IsValidPhone(std::string_view phone);

// The key under which user names and e-mails are unique regardless of case (NFKC case fold);
// empty for a text holding a NUL, which matches no account.
std::string CaseFoldKey(std::string_view text);

} // namespace Quorvane::GameServer
