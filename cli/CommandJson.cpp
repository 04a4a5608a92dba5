#include "cli/CommandJson.h"

#include <charconv>
#include <cstdint>
#include <set>

#include "foundation/Text.h"

namespace Quorvane::Cli {

namespace {

// A strict reader of exactly the object shape above; it never reads past the line.
class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    std::optional<Core::BattleCommand> ReadCommand(std::string& error) {
        int32_t kind = 0;
        int32_t x = 0;
        int32_t y = 0;
        std::string unitId;
        std::string targetId;
        std::set<std::string> seen;
        SkipSpace();
        if (!Take('{')) {
            return Fail(error, "expected a JSON object");
        }
        SkipSpace();
        if (!Take('}')) {
            do {
                SkipSpace();
                std::string key;
                if (!ReadString(key)) {
                    return Fail(error, "expected a key string");
                }
                if (!seen.insert(key).second) {
                    return Fail(error, "duplicate key \"" + key + "\"");
                }
                SkipSpace();
                if (!Take(':')) {
                    return Fail(error, "expected ':'");
                }
                SkipSpace();
                bool ok = false;
                if (key == "kind") {
                    ok = ReadInt(kind);
                } else if (key == "x") {
                    ok = ReadInt(x);
                } else if (key == "y") {
                    ok = ReadInt(y);
                } else if (key == "unitId") {
                    ok = ReadString(unitId);
                } else if (key == "targetId") {
                    ok = ReadString(targetId);
                } else {
                    return Fail(error, "unknown key \"" + key + "\"");
                }
                if (!ok) {
                    return Fail(error, "bad value for \"" + key + "\"");
                }
                SkipSpace();
            } while (Take(','));
            if (!Take('}')) {
                return Fail(error, "expected ',' or '}'");
            }
        }
        SkipSpace();
        if (_pos != _text.size()) {
            return Fail(error, "unexpected text after the object");
        }
        return Core::BattleCommand::FromWire(kind, std::move(unitId), x, y, std::move(targetId));
    }

private:
    static std::optional<Core::BattleCommand> Fail(std::string& error, std::string reason) {
        error = std::move(reason);
        return std::nullopt;
    }

    bool AtEnd() const { return _pos >= _text.size(); }
    char Peek() const { return _text[_pos]; }

    bool Take(char c) {
        if (!AtEnd() && Peek() == c) {
            ++_pos;
            return true;
        }
        return false;
    }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) {
            ++_pos;
        }
    }

    // A JSON integer (no fraction, no exponent, no leading zeros) that fits 32 bits.
    bool ReadInt(int32_t& value) {
        const size_t start = _pos;
        Take('-');
        const size_t digits = _pos;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
            ++_pos;
        }
        const size_t count = _pos - digits;
        if (count == 0 || (count > 1 && _text[digits] == '0')) {
            return false;
        }
        if (!AtEnd() && (Peek() == '.' || Peek() == 'e' || Peek() == 'E')) {
            return false;
        }
        const char* first = _text.data() + start;
        const char* last = _text.data() + _pos;
        const auto [end, error] = std::from_chars(first, last, value);
        return error == std::errc{} && end == last;
    }

    bool ReadHex4(uint32_t& unit) {
        if (_text.size() - _pos < 4) {
            return false;
        }
        const char* first = _text.data() + _pos;
        const auto [end, error] = std::from_chars(first, first + 4, unit, 16);
        if (error != std::errc{} || end != first + 4) {
            return false;
        }
        _pos += 4;
        return true;
    }

    // \uXXXX, with a surrogate pair combined into one code point; lone surrogates are refused.
    bool ReadUnicodeEscape(std::string& out) {
        uint32_t unit = 0;
        if (!ReadHex4(unit)) {
            return false;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            uint32_t low = 0;
            if (!Take('\\') || !Take('u') || !ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        Foundation::AppendUtf8(out, static_cast<char32_t>(unit));
        return true;
    }

    bool ReadEscape(std::string& out) {
        if (AtEnd()) {
            return false;
        }
        const char c = _text[_pos++];
        switch (c) {
        case '"':
        case '\\':
        case '/': out += c; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': return ReadUnicodeEscape(out);
        default: return false;
        }
    }

    bool ReadString(std::string& out) {
        if (!Take('"')) {
            return false;
        }
        out.clear();
        while (!AtEnd()) {
            const char c = _text[_pos++];
            if (c == '"') {
                // Escapes always write whole sequences, so checking the finished text finds any
                // malformed raw bytes.
                return IsValidUtf8(out);
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                out += c;
            } else if (!ReadEscape(out)) {
                return false;
            }
        }
        return false;
    }

    static bool IsValidUtf8(const std::string& text) {
        return Foundation::EncodeUtf8(Foundation::DecodeUtf8(text)) == text;
    }

    std::string_view _text;
    size_t _pos = 0;
};

} // namespace

std::optional<Core::BattleCommand> ParseCommandJson(std::string_view line, std::string& error) {
    return Reader(line).ReadCommand(error);
}

} // namespace Quorvane::Cli
