#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quorvane::Presentation {

// The texts the loadout screen shows beside a character: a short story, its place in a team and
// how to play it.
class LoreEntry {
public:
    LoreEntry(std::string story, std::string role, std::string tactic)
        : _story(std::move(story)), _role(std::move(role)), _tactic(std::move(tactic)) {}

    const std::string& Story() const { return _story; }
    const std::string& Role() const { return _role; }
    const std::string& Tactic() const { return _tactic; }

private:
    std::string _story;
    std::string _role;
    std::string _tactic;
};

// The built-in lore of the sixteen roster characters, keyed by the roster's exact names.
class CharacterLore {
public:
    // Every entry, in roster order.
    static const std::vector<std::pair<std::string, LoreEntry>>& All();
    // The entry of that exact name (case-sensitive, untrimmed); nullptr for any other name.
    static const LoreEntry* For(std::string_view characterName);
};

} // namespace Quorvane::Presentation
