// The setup save's loadout check on arbitrary lines (split at newlines) against a fixed set of
// owned keys: it must answer, never crash.
#include "gameserver/Economy.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace Quorvane::GameServer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t newline; (newline = text.find('\n', start)) != std::string::npos; start = newline + 1) {
        lines.push_back(text.substr(start, newline - start));
    }
    lines.push_back(text.substr(start));
    static const std::vector<ItemCount> owned = {{"w_plazma", 1}, {"a_karbon", 2}, {"t_neon@1", 1}};
    (void)CheckLoadoutLines(lines, owned);
    return 0;
}
