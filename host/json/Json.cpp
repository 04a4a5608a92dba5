/*
 * Handles the scalar values of the record mapping: the header's templates walk records, lists and
 * optionals and end here for text, 32-bit integers and flags. The readers check the JSON type
 * before assigning `out`; a false return travels up through the templates and fails the whole
 * read. The writers append to one shared string, so nested values build up in place.
 */
#include "host/json/Json.h"

#include <array>

namespace Quorvane::Host::Json {

std::string Quote(std::string_view value) {
    static constexpr std::array<char, 16> Hex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    for (const char c : value) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (static_cast<unsigned char>(c) < 32) {
                out += "\\u00";
                out += Hex[static_cast<unsigned char>(c) >> 4];
                out += Hex[static_cast<unsigned char>(c) & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

namespace Detail {

bool ReadValue(const json& value, std::string& out) {
    // Null succeeds without assigning, so `out` keeps the caller's value.
    if (value.is_null()) {
        return true;
    }
    if (!value.is_string()) {
        return false;
    }
    out = value.get_ref<const std::string&>();
    return true;
}

bool ReadValue(const json& value, int32_t& out) {
    constexpr int64_t Min = std::numeric_limits<int32_t>::min();
    constexpr int64_t Max = std::numeric_limits<int32_t>::max();
    // Must come first, as is_number_integer also holds for unsigned values: 18446744073709551615
    // read as int64_t would turn into -1 and pass the range check below.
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
    // Floats end here, even whole ones such as 1.0.
    return false;
}

bool ReadValue(const json& value, bool& out) {
    if (!value.is_boolean()) {
        return false;
    }
    out = value.get<bool>();
    return true;
}

void WriteValue(std::string& out, const std::string& value) { out += Quote(value); }

void WriteValue(std::string& out, int32_t value) { out += std::to_string(value); }

void WriteValue(std::string& out, bool value) { out += value ? "true" : "false"; }

} // namespace Detail

} // namespace Quorvane::Host::Json
