#include "host/ui/InputEditing.h"

#include <algorithm>

#include "foundation/Text.h"

namespace Quorvane::Host::Ui {

namespace {

bool Accepts(const InputField& field, char32_t c) {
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
    field.Caret = std::min(field.Caret, current.size());
    bool changed = false;
    for (const char32_t c : Foundation::DecodeUtf8(text)) {
        if (field.CharacterLimit > 0 && current.size() >= size_t(field.CharacterLimit)) {
            break;
        }
        if (!Accepts(field, c)) {
            continue;
        }
        current.insert(current.begin() + ptrdiff_t(field.Caret), c);
        ++field.Caret;
        changed = true;
    }
    if (changed) {
        Store(field, current);
    }
    return changed;
}

bool ApplyEditKey(InputField& field, Key key, std::string_view clipboard) {
    std::vector<char32_t> current = Foundation::DecodeUtf8(field.Text);
    field.Caret = std::min(field.Caret, current.size());
    switch (key) {
    case Key::Backspace:
        if (field.Caret == 0) return false;
        current.erase(current.begin() + ptrdiff_t(field.Caret - 1));
        --field.Caret;
        Store(field, current);
        return true;
    case Key::Delete:
        if (field.Caret >= current.size()) return false;
        current.erase(current.begin() + ptrdiff_t(field.Caret));
        Store(field, current);
        return true;
    case Key::Left: field.Caret = field.Caret > 0 ? field.Caret - 1 : 0; return false;
    case Key::Right: field.Caret = std::min(field.Caret + 1, current.size()); return false;
    case Key::Home: field.Caret = 0; return false;
    case Key::End: field.Caret = current.size(); return false;
    case Key::Paste: return InsertText(field, clipboard);
    case Key::Tab:
    case Key::Enter:
    case Key::Escape: return false;
    }
    return false;
}

std::string DisplayedText(const InputField& field) {
    if (field.Content != ContentType::Password) {
        return field.Text;
    }
    std::string masked;
    const size_t count = Foundation::CodePointCount(field.Text);
    masked.reserve(count * PasswordMask.size());
    for (size_t i = 0; i < count; ++i) {
        masked += PasswordMask;
    }
    return masked;
}

} // namespace Quorvane::Host::Ui
