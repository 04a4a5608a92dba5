/*
 * Turns a picture path into a sprite with a tint, then copies both onto an image element.
 * PictureAt picks a resolver by folder prefix: portraits and items try the packaged sprite first
 * and fall back to a sign taken from the core catalogues, while other paths load as icons.
 * ShowPicture applies the result.
 */
#include "app/RowPictures.h"

#include "app/SpriteLibrary.h"
#include "battle_scene/ClassEmblem.h"
#include "core/Gear.h"
#include "core/Roster.h"
#include "host/ui/Capabilities.h"
#include "ui/UiTheme.h"

#include <string>

namespace Quorvane::App {

namespace {

constexpr std::string_view PortraitFolder = "Portraits/";
constexpr std::string_view ItemFolder = "Items/";

const char* SlotSign(Core::GearSlot slot) {
    switch (slot) {
    case Core::GearSlot::Weapon: return "Icons/yuva_silah";
    case Core::GearSlot::Armor: return "Icons/yuva_zirh";
    default: return "Icons/yuva_tilsim";
    }
}

RowPicture CharacterPicture(SpriteLibrary& sprites, const std::string& name) {
    if (auto picture = sprites.LoadSprite(std::string(PortraitFolder) + name)) {
        return {std::move(picture)};
    }
    const Core::CharacterDefinition* character = Core::Roster::ByName(name);
    // An unknown name gives a RowPicture with a null sprite, which makes ShowPicture disable the
    // image.
    if (character == nullptr) {
        return {};
    }
    return {Host::Sprite::Whole(BattleScene::ClassEmblem(character->Class)),
            Ui::UiTheme::ClassColour(character->Class)};
}

RowPicture ItemPicture(SpriteLibrary& sprites, const std::string& key) {
    // Both the packaged file and the catalogue entry are looked up by the base id, so the key is
    // reduced first.
    const std::string base = Core::GearCatalog::BaseId(key);
    if (auto picture = sprites.LoadSprite(std::string(ItemFolder) + base)) {
        return {std::move(picture)};
    }
    const Core::GearDefinition* gear = Core::GearCatalog::ById(base);
    if (gear == nullptr) {
        return {};
    }
    return {sprites.IconSprite(SlotSign(gear->Slot)), Ui::UiTheme::InkFaint};
}

} // namespace

RowPicture PictureAt(SpriteLibrary& sprites, std::string_view path, const Host::Color& iconTint) {
    if (path.starts_with(PortraitFolder)) {
        return CharacterPicture(sprites, std::string(path.substr(PortraitFolder.size())));
    }
    if (path.starts_with(ItemFolder)) {
        return ItemPicture(sprites, std::string(path.substr(ItemFolder.size())));
    }
    return {sprites.IconSprite(std::string(path)), iconTint};
}

void ShowPicture(Host::Ui::Image& image, const RowPicture& picture) {
    image.Picture = picture.Sprite;
    image.Tint = picture.Tint;
    image.PreserveAspect = true;
    // Enabled is rewritten on each call, so a reused image reappears once it gets a sprite again.
    image.Enabled = picture.Sprite != nullptr;
}

} // namespace Quorvane::App
