#pragma once

#include "host/gfx/Color.h"
#include "host/gfx/Sprite.h"

#include <memory>
#include <string_view>

namespace Quorvane::Host::Ui {
struct Image;
}

namespace Quorvane::App {

class SpriteLibrary;

// What a shop row, a reward row or the reward reveal draws for a picture path: the packaged
// picture, else the game's own stand-in, and the tint to draw it in.
struct RowPicture {
    std::shared_ptr<Host::Sprite> Sprite; // null: nothing to show
    Host::Color Tint{1, 1, 1, 1};
};

// "Portraits/NAME": the packaged portrait in white, else the character's class sign in the class
// colour. "Items/KEY": the packaged picture of the item (its forge level aside) in white, else
// its slot's sign, faint. Any other path is an icon ("Icons/elmas"), drawn in `iconTint`. An
// unknown character or item has no picture.
RowPicture PictureAt(SpriteLibrary& sprites, std::string_view path, const Host::Color& iconTint);

// Shows `picture` in `image`, keeping its shape; an image without a picture is hidden.
void ShowPicture(Host::Ui::Image& image, const RowPicture& picture);

} // namespace Quorvane::App
