/*
 * Runs the producer on a miss and stores its result, so later requests for that key share one
 * sprite object.
 */
#include "ui/SpriteCache.h"

namespace Quorvane::Ui {

SpritePtr SpriteCache::Uret(const std::string& anahtar, const Producer& uretici) {
    if (const auto found = _entries.find(anahtar); found != _entries.end()) {
        return found->second;
    }
    SpritePtr sprite = uretici();
    if (sprite) {
        _entries.emplace(anahtar, sprite);
    }
    return sprite;
}

} // namespace Quorvane::Ui
