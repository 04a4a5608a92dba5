// Label texts come from the server (names, error texts) and from typing: rich-text parsing, line
// breaking and field editing must take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/text/RichText.h"
#include "host/text/TextBlock.h"
#include "host/ui/InputEditing.h"

using namespace Quorvane::Host;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TextEngine engine;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<StyledChar> chars;
    ParseRichText(text, true, chars);

    TextBlock block;
    block.SetContent(engine, text, FontWeight::Regular, true);
    block.Height(30, 6, true, 120);
    block.FitSize(10, 40, 0, true, 200, 60);
    block.CaretX(size / 2, 30, 0);
    // Drawing rasterises every new glyph: the atlas grows and, once full, starts over.
    DrawList list;
    TextDrawParams params;
    params.X1 = 300, params.Y1 = 200;
    params.Size = float(8 + size % 90);
    block.Draw(engine, list, params);

    Ui::InputField field;
    field.CharacterLimit = 16;
    Ui::InsertText(field, text);
    Ui::ApplyEditKey(field, Key::Left, "");
    Ui::ApplyEditKey(field, Key::Backspace, "");
    Ui::ApplyEditKey(field, Key::Paste, text);
    return 0;
}
