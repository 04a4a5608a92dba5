#include "core/LoadoutLines.h"

#include <string_view>

namespace Quorvane::Core {

GearMap KusamiCoz(std::span<const std::string> lines) {
    GearMap gear;
    for (const std::string& line : lines) {
        const size_t mark = line.find('=');
        if (mark == std::string::npos || mark == 0) {
            continue;
        }
        std::vector<std::string> keys;
        std::string_view rest = std::string_view(line).substr(mark + 1);
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const std::string_view piece = rest.substr(0, comma);
            if (!piece.empty()) {
                keys.emplace_back(piece);
            }
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
        gear[line.substr(0, mark)] = std::move(keys);
    }
    return gear;
}

} // namespace Quorvane::Core
