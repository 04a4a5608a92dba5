/*
 * Splits loadout lines into a name and item keys, then gathers them into a map from character to
 * gear.
 */
#include "core/LoadoutLines.h"

namespace Quorvane::Core {

std::optional<LoadoutLine> LoadoutLine::Parse(std::string_view line) {
    // The first "=" splits: "A=b=c" gives name "A" and keys "b=c", both views into the caller's
    // text.
    const size_t mark = line.find('=');
    if (mark == std::string_view::npos || mark == 0) {
        return std::nullopt;
    }
    return LoadoutLine{line.substr(0, mark), line.substr(mark + 1)};
}

std::vector<std::string_view> LoadoutLine::KeyList() const {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t comma = Keys.find(',', start);
        // For the last piece comma is npos, and substr clamps the oversized count. "a," yields "a"
        // and an empty piece.
        pieces.push_back(Keys.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return pieces;
        }
        start = comma + 1;
    }
}

GearMap KusamiCoz(std::span<const std::string> lines) {
    GearMap gear;
    for (const std::string& text : lines) {
        const std::optional<LoadoutLine> line = LoadoutLine::Parse(text);
        if (!line) {
            continue;
        }
        std::vector<std::string> keys;
        for (const std::string_view piece : line->KeyList()) {
            if (!piece.empty()) {
                keys.emplace_back(piece);
            }
        }
        // "NeonRay=" stores an empty list, which is not the same as having no entry.
        gear[std::string(line->Name)] = std::move(keys);
    }
    return gear;
}

} // namespace Quorvane::Core
