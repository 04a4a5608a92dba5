#pragma once

#include "app/ScreenText.h"
#include "core/Gear.h"
#include "core/Units.h"
#include "gameclient/GameServer.h"

#include "host/gfx/Sprite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane::App {

class SpriteLibrary;

// What the forge and the materials list both read of the player's gear.

// One kind of gear the player holds, as the forge offers it.
struct ForgeCandidate {
    std::string Key;
    int32_t Count = 0;
};

// The profile's items the gear catalog knows, largest count first, equal counts by key in ordinal
// order. Empty without a profile.
std::vector<ForgeCandidate> ForgeAdaylari(const std::optional<Server::Profile>& profile);

// The candidate list of the profile the client holds now, worked out again only when the
// profile's items change, so a frame that changes nothing neither sorts nor allocates.
class CandidateList {
public:
    // True when the list changed since the last call.
    bool Follow(const std::optional<Server::Profile>& profile);
    const std::vector<ForgeCandidate>& Items() const { return _candidates; }
    // The count held of `key`; 0 when the list has none.
    int32_t CountOf(std::string_view key) const;

private:
    bool _followed = false;
    bool _hadProfile = false;
    std::vector<Server::ItemCount> _seen;
    std::vector<ForgeCandidate> _candidates;
};

// The recipe the server gives for items of `level`, in the server's order; none before the table
// has arrived or when no recipe starts at that level (the item is then at the top).
const Server::ForgeRecipe* ReceteFor(const Server::GameServer& server, int32_t level);

// The character whose stats show what an item adds: IronBulk, else the first of the roster.
const Core::CharacterDefinition& ReferenceCharacter();
// What the item `key` adds to the reference character's bare stats, stat by stat.
Core::GearCatalog::Stats Katki(const std::string& key);

// An item's picture: the packaged "Items/" picture of its base id, else its slot's sign, which is
// drawn faint (`StandIn`) as the loadout's gear rows draw it.
struct ItemPicture {
    std::shared_ptr<Host::Sprite> Sprite;
    bool StandIn = false;
};
ItemPicture PictureOf(SpriteLibrary& sprites, const std::string& key);
// White for a packaged picture, `InkFaint` for the stand-in.
Host::Color PictureTint(const ItemPicture& picture);

// Writes a signed figure: "+3", "-2", and a plain "0" for zero.
template <size_t N>
FixedText<N>& Signed(FixedText<N>& text, int32_t value) {
    if (value > 0) {
        text << "+";
    }
    return text << value;
}

} // namespace Quorvane::App
