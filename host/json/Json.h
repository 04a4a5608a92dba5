#pragma once

// Plain records to and from JSON, declared once per record.
//
// A record lists its fields once, as a table of (wire key, member) pairs returned by a static
// `JsonFields()`; the same table drives reading and writing:
//
//     struct NamePayload {
//         std::string displayName;
//         static constexpr auto JsonFields() { return std::tuple{Json::Key("displayName", &NamePayload::displayName)};
//         }
//     };
//
// Reading is lenient the way the game server's answers need: keys the record does not list are
// ignored, a missing key leaves the member at its default, and a JSON null stands for "no value"
// where the member's default is no value (text, lists, nested records). A value of the wrong type
// (a text where a number belongs, a fraction or an out-of-range number for an int, null for a
// number or a flag) makes the whole read fail: such an answer is not trusted piecemeal.
//
// Writing gives one compact object holding every field in table order, texts escaped by `Quote`.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Quorvane::Host::Json {

template <class Record, class Member>
struct Field {
    std::string_view name;
    Member Record::*member;
};

template <class Record, class Member>
constexpr Field<Record, Member> Key(std::string_view name, Member Record::*member) {
    return {name, member};
}

template <class T>
concept Record = requires {
    T::JsonFields();
};

// A JSON string literal: tab, line feed, carriage return, double quote and backslash as their short
// escapes, other characters below 32 as \u00xx (lower-case hex), everything else unchanged (the
// slash and UTF-8 bytes included).
std::string Quote(std::string_view value);

namespace Detail {

using nlohmann::json;

bool ReadValue(const json& value, std::string& out);
bool ReadValue(const json& value, int32_t& out);
bool ReadValue(const json& value, bool& out);
template <class T>
bool ReadValue(const json& value, std::vector<T>& out);
template <class T>
bool ReadValue(const json& value, std::optional<T>& out);
template <Record T>
bool ReadValue(const json& value, T& out);

void WriteValue(std::string& out, const std::string& value);
void WriteValue(std::string& out, int32_t value);
void WriteValue(std::string& out, bool value);
template <class T>
void WriteValue(std::string& out, const std::vector<T>& values);
template <class T>
void WriteValue(std::string& out, const std::optional<T>& value);
template <Record T>
void WriteValue(std::string& out, const T& record);

template <class T>
bool ReadValue(const json& value, std::vector<T>& out) {
    if (value.is_null()) {
        return true;
    }
    if (!value.is_array()) {
        return false;
    }
    out.clear();
    out.reserve(value.size());
    for (const json& element : value) {
        T item{};
        if (!ReadValue(element, item)) {
            return false;
        }
        out.push_back(std::move(item));
    }
    return true;
}

template <class T>
bool ReadValue(const json& value, std::optional<T>& out) {
    if (value.is_null()) {
        out.reset();
        return true;
    }
    T item{};
    if (!ReadValue(value, item)) {
        return false;
    }
    out = std::move(item);
    return true;
}

template <class R, class M>
bool ReadField(const json& object, const Field<R, M>& field, R& out) {
    const auto found = object.find(field.name);
    return found == object.end() || ReadValue(*found, out.*field.member);
}

template <Record T>
bool ReadValue(const json& value, T& out) {
    if (value.is_null()) {
        return true;
    }
    if (!value.is_object()) {
        return false;
    }
    return std::apply([&](const auto&... field) { return (ReadField(value, field, out) && ...); }, T::JsonFields());
}

template <class T>
void WriteValue(std::string& out, const std::vector<T>& values) {
    out += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        WriteValue(out, values[i]);
    }
    out += ']';
}

template <class T>
void WriteValue(std::string& out, const std::optional<T>& value) {
    if (value) {
        WriteValue(out, *value);
    } else {
        out += "null";
    }
}

template <class R, class M>
void WriteField(std::string& out, const Field<R, M>& field, const R& record, bool& first) {
    if (!first) {
        out += ',';
    }
    first = false;
    out += Quote(field.name);
    out += ':';
    WriteValue(out, record.*field.member);
}

template <Record T>
void WriteValue(std::string& out, const T& record) {
    out += '{';
    bool first = true;
    std::apply([&](const auto&... field) { (WriteField(out, field, record, first), ...); }, T::JsonFields());
    out += '}';
}

} // namespace Detail

// Reads a JSON text into T (a record, or a list of them). None when the text is not JSON, when a
// record's text is not an object, or when a value has the wrong type.
template <class T>
std::optional<T> Read(std::string_view text) {
    const auto document = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        return std::nullopt;
    }
    if constexpr (Record<T>) {
        if (!document.is_object()) {
            return std::nullopt;
        }
    }
    T out{};
    if (!Detail::ReadValue(document, out)) {
        return std::nullopt;
    }
    return out;
}

template <class T>
std::string Write(const T& value) {
    std::string out;
    Detail::WriteValue(out, value);
    return out;
}

} // namespace Quorvane::Host::Json
