/*
 * Walks the decoded text once, at each '<' either consuming a whole tag or emitting the character
 * with the style then in force. A tag changes the style state only after it has matched to its
 * closing bracket, so a failed attempt leaves nothing to undo and its '<' goes out as ordinary
 * text.
 */
#include "host/text/RichText.h"

#include <optional>

#include "foundation/Text.h"

namespace Quorvane::Host {

namespace {

// A cursor that moves only on a match, which lets ApplyTag try one tag after another from the same
// position.
struct TagReader {
    const std::vector<char32_t>& Text;
    size_t Position; // just after '<'

    // Ignores ASCII case by lowering the text only, so `word` itself must be given in lower case.
    bool Take(std::u32string_view word) {
        // Position never exceeds the text's size, so the subtraction cannot wrap.
        if (Text.size() - Position < word.size()) {
            return false;
        }
        for (size_t i = 0; i < word.size(); ++i) {
            char32_t c = Text[Position + i];
            if (c >= U'A' && c <= U'Z') {
                c += U'a' - U'A';
            }
            if (c != word[i]) {
                return false;
            }
        }
        Position += word.size();
        return true;
    }
    bool TakeChar(char32_t c) {
        if (Position < Text.size() && Text[Position] == c) {
            ++Position;
            return true;
        }
        return false;
    }
};

std::optional<int> HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    return std::nullopt;
}

// Reads "#RRGGBB" or "#RRGGBBAA" (alpha is ignored: the label's alpha applies).
std::optional<Color> ReadHexColor(TagReader& reader) {
    if (!reader.TakeChar(U'#')) {
        return std::nullopt;
    }
    int channels[4] = {0, 0, 0, 255};
    int digits = 0;
    while (digits < 8 && reader.Position < reader.Text.size()) {
        const auto digit = HexDigit(reader.Text[reader.Position]);
        if (!digit) {
            break;
        }
        // Two digits make a channel: for "#FF8000" the first F stores 240, the second makes it
        // 255, and "80" gives 128.
        channels[digits / 2] = (digits % 2 == 0) ? *digit * 16 : channels[digits / 2] + *digit;
        ++digits;
        ++reader.Position;
    }
    // Short forms such as "#F80" are refused. A ninth digit is left unread and fails the caller's
    // check for '>'.
    if (digits != 6 && digits != 8) {
        return std::nullopt;
    }
    return Color::FromRgba8(uint8_t(channels[0]), uint8_t(channels[1]), uint8_t(channels[2]));
}

// Bold is counted and colours are stacked, so closing an inner tag restores the outer style. The
// two are independent and may overlap without nesting properly.
struct StyleState {
    int BoldDepth = 0;
    std::vector<Color> Colors;
};

// Applies the tag that starts at text[open] == '<'; returns the index after it, or none when the
// text there is not a tag this label understands.
std::optional<size_t> ApplyTag(const std::vector<char32_t>& text, size_t open, StyleState& state) {
    TagReader reader{text, open + 1};
    if (reader.Take(U"b>")) {
        ++state.BoldDepth;
        return reader.Position;
    }
    if (reader.Take(U"/b>")) {
        if (state.BoldDepth == 0)
            return std::nullopt;
        --state.BoldDepth;
        return reader.Position;
    }
    if (reader.Take(U"/color>")) {
        if (state.Colors.empty())
            return std::nullopt;
        state.Colors.pop_back();
        return reader.Position;
    }
    if (reader.Take(U"color=")) {
        const bool quoted = reader.TakeChar(U'"');
        const auto color = ReadHexColor(reader);
        // The closing quote is asked for only after an opening one; the order of the tests follows
        // the order of the text.
        if (!color || (quoted && !reader.TakeChar(U'"')) || !reader.TakeChar(U'>')) {
            return std::nullopt;
        }
        state.Colors.push_back(*color);
        return reader.Position;
    }
    return std::nullopt;
}

} // namespace

void ParseRichText(std::string_view text, bool rich, std::vector<StyledChar>& out) {
    out.clear();
    const std::vector<char32_t> codePoints = Foundation::DecodeUtf8(text);
    StyleState state;
    size_t i = 0;
    while (i < codePoints.size()) {
        if (rich && codePoints[i] == U'<') {
            if (const auto next = ApplyTag(codePoints, i, state)) {
                i = *next;
                continue;
            }
        }
        StyledChar styled;
        styled.CodePoint = codePoints[i];
        styled.Bold = state.BoldDepth > 0;
        if (!state.Colors.empty()) {
            styled.HasColor = true;
            styled.Tint = state.Colors.back();
        }
        out.push_back(styled);
        ++i;
    }
}

} // namespace Quorvane::Host
