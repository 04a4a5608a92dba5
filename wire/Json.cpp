#include "wire/Json.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace Quorvane::Wire::Json {

namespace {

// Keys an object may have before its duplicates are looked for in a tree instead of one by one.
constexpr size_t LinearKeys = 16;

// Whether the bytes are well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates
// or code points above U+10FFFF.
bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        // Bounds of the second byte only; some lead bytes narrow them below.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After E0 a second byte under A0 would be overlong, and after ED one above 9F would
            // be a surrogate: ED A0 80 is refused, ED 9F BF passes.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // The same idea for four bytes: F0 needs at least 90 to avoid an overlong form, and F4
            // at most 8F to stay within U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is malformed, and this test also keeps the
        // loop below from reading past it.
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Measures the nesting of arrays and objects before the parser sees the text, so a text of
// thousands of brackets is refused without building anything.
bool NestsWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[1]]" passes and "[[[" stops at its third bracket.
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            // Unbalanced closers can take the depth below zero; whether brackets match is left to
            // the parser.
            --depth;
        }
    }
    return true;
}

} // namespace

void AppendQuoted(std::string& out, std::string_view value) {
    // Most texts (every key, ids, plain names) are ASCII with nothing to escape: one pass finds
    // that, and they go in whole with their quotes.
    const auto plain = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 32 && u < 0x80 && c != '"' && c != '\\';
    };
    if (std::all_of(value.begin(), value.end(), plain)) {
        const size_t at = out.size();
        out.resize(at + value.size() + 2);
        out[at] = '"';
        value.copy(out.data() + at + 1, value.size());
        out.back() = '"';
        return;
    }
    if (!IsUtf8(value)) {
        // The replacement of broken sequences follows the JSON library's, byte for byte.
        out += nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    static constexpr std::array<char, 16> Hex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += '"';
    // Here too runs of characters written as they are go in whole: a character at a time was a
    // fifth of the work of a profile fetch.
    size_t run = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 32 && c != '"' && c != '\\') {
            continue;
        }
        out.append(value.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    out.append(value.data() + run, value.size() - run);
    out += '"';
}

std::string Quote(std::string_view value) {
    std::string out;
    AppendQuoted(out, value);
    return out;
}

namespace Detail {

std::optional<json> Parse(std::string_view text, const Rules& rules, Problem& problem) {
    if (rules.maxDepth > 0 && !NestsWithin(text, rules.maxDepth)) {
        problem.kind = Problem::Kind::NotJson;
        return std::nullopt;
    }
    // Keys seen so far in each object being read, innermost at `depth - 1`: the parser itself lets
    // a later duplicate replace an earlier one. The lists are the thread's own and keep their room
    // from one body to the next, and short keys fit in the strings themselves, so an ordinary body
    // is checked without touching the heap (a tree of keys took a node per key). An object with
    // many keys (no body this game reads) goes on in a tree, so that it costs no more than before.
    struct Keys {
        std::vector<std::string> few;
        std::set<std::string> many;
        bool Add(const std::string& key) {
            if (few.size() < LinearKeys) {
                const bool seen = std::find(few.begin(), few.end(), key) != few.end();
                few.push_back(key);
                return !seen;
            }
            if (many.empty()) {
                many.insert(few.begin(), few.end());
            }
            return many.insert(key).second;
        }
    };
    thread_local std::vector<Keys> open;
    size_t depth = 0;
    const json::parser_callback_t noteDuplicates = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) {
            if (open.size() <= depth) {
                open.emplace_back();
            }
            open[depth].few.clear();
            open[depth].many.clear();
            ++depth;
        } else if (event == json::parse_event_t::object_end) {
            --depth;
        } else if (event == json::parse_event_t::key) {
            const auto& key = parsed.get_ref<const std::string&>();
            if (!open[depth - 1].Add(key) && problem.kind == Problem::Kind::None) {
                problem.kind = Problem::Kind::DuplicateKey;
                problem.key = key;
            }
        }
        return true;
    };
    try {
        json document = json::parse(text.begin(), text.end(), rules.exactKeys ? noteDuplicates : nullptr);
        if (problem.kind != Problem::Kind::None) {
            return std::nullopt;
        }
        return document;
    } catch (const json::parse_error& error) {
        problem.kind = Problem::Kind::NotJson;
        problem.byte = error.byte;
        return std::nullopt;
    } catch (const json::exception&) {
        // A number too large for any of the library's types ("1e999"): no JSON this game reads.
        problem.kind = Problem::Kind::NotJson;
        return std::nullopt;
    }
}

bool ReadValue(Reading& r, const json& value, std::string& out) {
    if (value.is_null()) {
        // An accepted null leaves `out` unchanged, so it reads as empty only if the caller's
        // string was empty.
        return r.rules.nullIsEmpty;
    }
    if (!value.is_string()) {
        return false;
    }
    out = value.get_ref<const std::string&>();
    return true;
}

bool ReadValue(Reading&, const json& value, int32_t& out) {
    constexpr int64_t Min = std::numeric_limits<int32_t>::min();
    constexpr int64_t Max = std::numeric_limits<int32_t>::max();
    // Tested first because the library's is_number_integer is also true for unsigned values, and a
    // huge one would wrap in int64_t. Here 3000000000 is refused for exceeding 2147483647.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(Max)) {
            return false;
        }
        out = static_cast<int32_t>(number);
        return true;
    }
    if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number < Min || number > Max) {
            return false;
        }
        out = static_cast<int32_t>(number);
        return true;
    }
    // Floating-point numbers end here, even whole ones such as 1.0, as do strings and null.
    return false;
}

bool ReadValue(Reading&, const json& value, bool& out) {
    // The numbers 0 and 1 are not accepted as booleans.
    if (!value.is_boolean()) {
        return false;
    }
    out = value.get<bool>();
    return true;
}

void WriteValue(std::string& out, const std::string& value) { AppendQuoted(out, value); }

void WriteValue(std::string& out, int32_t value) { out += std::to_string(value); }

void WriteValue(std::string& out, bool value) { out += value ? "true" : "false"; }

// Appended without quoting or checking, so the text must already be a complete JSON value.
void WriteValue(std::string& out, const Raw& value) { out += value.text; }

} // namespace Detail

} // namespace Quorvane::Wire::Json
