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
// How strictly a text is read depends on who wrote it (`Rules`). The game reads the server's answers
// and its own files leniently; the server reads request bodies strictly; the battle runner reads its
// command lines exactly. Under every rule a value of the wrong type (a text where a number belongs, a
// fraction or an out-of-range number for an int, null for a number or a flag) fails the whole read:
// such a text is not trusted piecemeal.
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

namespace Quorvane::Wire::Json {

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

// A value written elsewhere as JSON text, put into a record as it stands (the server keeps parts of
// its answers written ahead).
struct Raw {
    std::string text;
};

struct Rules {
    // A null at a key reads as if the key were missing, whatever the member's type.
    bool nullIsMissing = false;
    // Null stands for "no value" where the member's default is no value: texts, lists and records.
    bool nullIsEmpty = true;
    // Every key must be one of the record's, and each at most once.
    bool exactKeys = false;
    // Nesting of arrays and objects allowed in the text; 0 for no limit.
    int maxDepth = 0;
};

// The server's answers and the game's own files: unknown keys are ignored, a missing key leaves the
// member's default, a null stands for "no value" in texts, lists and records.
inline constexpr Rules Lenient{};
// Request bodies: a missing or null key is the member's default, unknown keys are ignored, and
// nothing else but the exact type is taken, also inside lists.
inline constexpr Rules Strict{.nullIsMissing = true, .nullIsEmpty = false, .maxDepth = 32};
// One command line of the battle runner: only the record's keys, each once, no nulls.
inline constexpr Rules Exact{.nullIsEmpty = false, .exactKeys = true, .maxDepth = 32};

// Why a read failed; `key` names the innermost key at fault, `byte` where a malformed text stops.
struct Problem {
    enum class Kind { None, NotJson, NotObject, UnknownKey, DuplicateKey, BadValue };
    Kind kind = Kind::None;
    std::string key;
    size_t byte = 0;
};

// A JSON string literal, as the server has always written them: the short escapes for backspace,
// tab, line feed, form feed, carriage return, double quote and backslash, other characters below 32
// as \u00xx (lower-case hex), everything else unchanged (the slash and UTF-8 included); bytes that
// are not UTF-8 become U+FFFD, so the text is always valid JSON.
std::string Quote(std::string_view value);
// The same written at the end of `out`.
void AppendQuoted(std::string& out, std::string_view value);

namespace Detail {

using json = nlohmann::ordered_json;

struct Reading {
    const Rules& rules;
    Problem& problem;

    bool Fail(Problem::Kind kind, std::string_view key) {
        if (problem.kind == Problem::Kind::None) {
            problem.kind = kind;
            problem.key = key;
        }
        return false;
    }
};

bool ReadValue(Reading& r, const json& value, std::string& out);
bool ReadValue(Reading& r, const json& value, int32_t& out);
bool ReadValue(Reading& r, const json& value, bool& out);
template <class T>
bool ReadValue(Reading& r, const json& value, std::vector<T>& out);
template <class T>
bool ReadValue(Reading& r, const json& value, std::optional<T>& out);
template <Record T>
bool ReadValue(Reading& r, const json& value, T& out);

void WriteValue(std::string& out, const std::string& value);
void WriteValue(std::string& out, int32_t value);
void WriteValue(std::string& out, bool value);
void WriteValue(std::string& out, const Raw& value);
template <class T>
void WriteValue(std::string& out, const std::vector<T>& values);
template <class T>
void WriteValue(std::string& out, const std::optional<T>& value);
template <Record T>
void WriteValue(std::string& out, const T& record);

template <class T>
bool ReadValue(Reading& r, const json& value, std::vector<T>& out) {
    if (value.is_null()) {
        return r.rules.nullIsEmpty;
    }
    if (!value.is_array()) {
        return false;
    }
    out.clear();
    out.reserve(value.size());
    for (const json& element : value) {
        T item{};
        if (!ReadValue(r, element, item)) {
            return false;
        }
        out.push_back(std::move(item));
    }
    return true;
}

template <class T>
bool ReadValue(Reading& r, const json& value, std::optional<T>& out) {
    if (value.is_null()) {
        out.reset();
        return true;
    }
    T item{};
    if (!ReadValue(r, value, item)) {
        return false;
    }
    out = std::move(item);
    return true;
}

template <class R, class M>
bool ReadField(Reading& r, const json& object, const Field<R, M>& field, R& out) {
    const auto found = object.find(field.name);
    if (found == object.end() || (found->is_null() && r.rules.nullIsMissing)) {
        return true;
    }
    return ReadValue(r, *found, out.*field.member) || r.Fail(Problem::Kind::BadValue, field.name);
}

template <Record T>
bool ListsEveryKey(Reading& r, const json& object) {
    for (const auto& item : object.items()) {
        const bool listed =
            std::apply([&](const auto&... field) { return ((field.name == item.key()) || ...); }, T::JsonFields());
        if (!listed) {
            return r.Fail(Problem::Kind::UnknownKey, item.key());
        }
    }
    return true;
}

template <Record T>
bool ReadValue(Reading& r, const json& value, T& out) {
    if (value.is_null()) {
        return r.rules.nullIsEmpty;
    }
    if (!value.is_object()) {
        return false;
    }
    if (r.rules.exactKeys && !ListsEveryKey<T>(r, value)) {
        return false;
    }
    return std::apply([&](const auto&... field) { return (ReadField(r, value, field, out) && ...); }, T::JsonFields());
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
    AppendQuoted(out, field.name);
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

// The parsed text, or none with the problem noted: not JSON, nested deeper than the rules allow, or
// (under exact keys) an object holding one key twice.
std::optional<json> Parse(std::string_view text, const Rules& rules, Problem& problem);

} // namespace Detail

// Reads a JSON text into T (a record, or a list of them) under the rules. None when the text is not
// JSON, when a record's text is not an object, or when a value has the wrong type; `problem`, when
// given, says which.
template <class T>
std::optional<T> Read(std::string_view text, const Rules& rules = Lenient, Problem* problem = nullptr) {
    Problem ignored;
    Problem& noted = problem != nullptr ? *problem : ignored;
    const auto document = Detail::Parse(text, rules, noted);
    if (!document) {
        return std::nullopt;
    }
    if constexpr (Record<T>) {
        if (!document->is_object()) {
            noted.kind = Problem::Kind::NotObject;
            return std::nullopt;
        }
    }
    T out{};
    Detail::Reading reading{rules, noted};
    if (!Detail::ReadValue(reading, *document, out)) {
        reading.Fail(Problem::Kind::BadValue, "");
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

} // namespace Quorvane::Wire::Json
