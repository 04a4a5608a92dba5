#pragma once

#include <string_view>

#include "host/ui/Capabilities.h"
#include "host/ui/UiInput.h"

namespace Quorvane::Host::Ui {

// Editing of a single-line field, independent of pointer and drawing. Text and caret are in
// characters (code points). Inserted text loses control characters (the field is one line),
// keeps only ASCII digits when the field takes digits only, and is cut at the character limit.
// Each returns whether the text changed.
bool InsertText(InputField& field, std::string_view text);
bool ApplyEditKey(InputField& field, Key key, std::string_view clipboard);

// What the field shows: the text, or one mask character per character of a password.
std::string DisplayedText(const InputField& field);

inline constexpr std::string_view PasswordMask = "\u2022";

} // namespace Quorvane::Host::Ui
