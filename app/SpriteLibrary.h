#pragma once

#include "host/gfx/Sprite.h"

#include <map>
#include <memory>
#include <string>

namespace Quorvane::Host {
class PictureTextures;
}

namespace Quorvane::App {

// The packaged pictures the screens show, each looked up once per path. Their textures are the
// host's shared ones, decoded when first drawn.
class SpriteLibrary {
public:
    explicit SpriteLibrary(Host::PictureTextures& pictures);

    // The packaged picture at `path` as a sprite; null when there is none (or the path is empty).
    std::shared_ptr<Host::Sprite> LoadSprite(const std::string& path);
    // The packaged icon at `path`, else the game's own drawing of it; null when neither exists.
    std::shared_ptr<Host::Sprite> IconSprite(const std::string& path);

private:
    Host::PictureTextures& _pictures;
    std::map<std::string, std::shared_ptr<Host::Sprite>> _sprites;
};

} // namespace Quorvane::App
