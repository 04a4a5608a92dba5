/*
 * Looks pictures up by path, keeps the resulting sprites in a map, and falls back to a drawn icon
 * where one exists.
 */
#include "app/SpriteLibrary.h"

#include "app/StandInIcons.h"
#include "host/gfx/Picture.h"
#include "host/gfx/Texture.h"

namespace Quorvane::App {

SpriteLibrary::SpriteLibrary(Host::PictureTextures& pictures) : _pictures(pictures) {}

std::shared_ptr<Host::Sprite> SpriteLibrary::LoadSprite(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    if (const auto cached = _sprites.find(path); cached != _sprites.end()) {
        return cached->second;
    }
    std::shared_ptr<Host::Sprite> sprite;
    if (auto picture = _pictures.Get(path)) {
        sprite = Host::Sprite::Whole(std::move(picture));
    }
    // A missing picture is stored too, as null, so its path is not looked up again; the test above
    // goes by the entry, not by the sprite.
    _sprites.emplace(path, sprite);
    return sprite;
}

std::shared_ptr<Host::Sprite> SpriteLibrary::IconSprite(const std::string& path) {
    std::shared_ptr<Host::Sprite> packaged = LoadSprite(path);
    return packaged ? packaged : StandInIcon(path);
}

} // namespace Quorvane::App
