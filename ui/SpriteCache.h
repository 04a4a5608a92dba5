#pragma once

#include "host/gfx/Sprite.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace Quorvane::Ui {

// Cached sprites are shared by every image that shows them, so callers must not modify one.
using SpritePtr = std::shared_ptr<Host::Sprite>;

// Sprites by text key. The cache owns a share of every sprite it returns, so a sprite lives for the
// life of the process even when no element shows it any more: a screen built later gets the same
// pixels without drawing them again.
class SpriteCache {
public:
    using Producer = std::function<SpritePtr()>;

    // The cached sprite for `anahtar`, or the producer's sprite, stored under `anahtar`. A producer
    // that yields nothing leaves the key free, so the next request tries again.
    SpritePtr Uret(const std::string& anahtar, const Producer& uretici);

    size_t Count() const { return _entries.size(); }

    // Forgets every entry; sprites still shown elsewhere stay valid. The game never clears its
    // cache: this exists so that tests and benchmarks can measure a first use again.
    void Clear() { _entries.clear(); }

private:
    std::unordered_map<std::string, SpritePtr> _entries;
};

} // namespace Quorvane::Ui
