/*
 * Edits a field by decoding its UTF-8 text to code points, changing that array at the caret and
 * encoding it back, so a caret step or deletion cannot split a multi-byte character. Both editing
 * functions first pull the caret back to the end of the text, even when they then return false.
 * Pasting goes through the ordinary insertion, so the same filter and limit apply.
 */
#include "host/ui/InputEditing.h"

#include <algorithm>
#include <cstdint>

#include "foundation/Text.h"

namespace Quorvane::Host::Ui {

namespace {

bool Accepts(const InputField& field, char32_t c) {
    // Tab and line breaks fall in the first range: "a\nb" goes in as "ab".
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
        return false;
    }
    return !field.DigitsOnly || (c >= U'0' && c <= U'9');
}

void Store(InputField& field, const std::vector<char32_t>& codePoints) {
    field.Text = Foundation::EncodeUtf8(codePoints);
}

} // namespace

bool InsertText(InputField& field, std::string_view text) {
    std::vector<char32_t> current = Foundation::DecodeUtf8(field.Text);
    // A caret beyond the text, as after the text was replaced by a shorter one, would put the
    // insert iterator out of range.
    field.Caret = std::min(field.Caret, current.size());
    size_t room = SIZE_MAX;
    if (field.CharacterLimit > 0) {
        const auto limit = size_t(field.CharacterLimit);
        // The sizes are unsigned: 7 characters under a limit of 5 would wrap to a huge room
        // instead of 0.
        room = current.size() < limit ? limit - current.size() : 0;
    }
    std::vector<char32_t> accepted;
    for (const char32_t c : Foundation::DecodeUtf8(text)) {
        // Only accepted characters use up room: with room for 2 and digits only, "a1b23" yields
        // "12".
        if (accepted.size() >= room) {
            break;
        }
        if (Accepts(field, c)) {
            accepted.push_back(c);
        }
    }
    if (accepted.empty()) {
        return false;
    }
    current.insert(current.begin() + ptrdiff_t(field.Caret), accepted.begin(), accepted.end());
    field.Caret += accepted.size();
    Store(field, current);
    return true;
}

bool ApplyEditKey(InputField& field, Key key, std::string_view clipboard) {
    std::vector<char32_t> current = Foundation::DecodeUtf8(field.Text);
    field.Caret = std::min(field.Caret, current.size());
    switch (key) {
    case Key::Backspace:
        if (field.Caret == 0)
            return false;
        current.erase(current.begin() + ptrdiff_t(field.Caret - 1));
        --field.Caret;
        Store(field, current);
        return true;
    case Key::Delete:
        if (field.Caret >= current.size())
            return false;
        current.erase(current.begin() + ptrdiff_t(field.Caret));
        Store(field, current);
        return true;
    // Caret moves return false because the text stays the same.
    case Key::Left: field.Caret = field.Caret > 0 ? field.Caret - 1 : 0; return false;
    case Key::Right: field.Caret = std::min(field.Caret + 1, current.size()); return false;
    case Key::Home: field.Caret = 0; return false;
    case Key::End: field.Caret = current.size(); return false;
    case Key::Paste: return InsertText(field, clipboard);
    default: return false;
    }
}

std::string DisplayedText(const InputField& field) {
    if (field.Content != ContentType::Password) {
        return field.Text;
    }
    std::string masked;
    // Counted in code points, since the byte length would show "é" as two masks.
    const size_t count = Foundation::CodePointCount(field.Text);
    masked.reserve(count * PasswordMask.size());
    for (size_t i = 0; i < count; ++i) {
        masked += PasswordMask;
    }
    return masked;
}

} // namespace Quorvane::Host::Ui
