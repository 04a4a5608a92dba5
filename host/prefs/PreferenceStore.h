#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Quorvane::Host {

// The game's key-value preference store: one small JSON object in a file of the pref directory.
// It is read once at construction (a missing, unreadable or damaged file reads as an empty
// store, so a bad file can never stop the game from starting) and written by Save, atomically:
// a reader or a crash sees either the old file or the new one, never half of one.
class PreferenceStore {
public:
    static constexpr std::string_view FileName = "prefs.json";

    explicit PreferenceStore(const std::filesystem::path& directory);

    // The stored integer, or `fallback` when the key is absent or holds something else.
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    // The stored text, or `fallback` when the key is absent or holds something else.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int32_t value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    // Writes the store to disk (creating the directory when needed). False when it could not be
    // written; the previous file is then left as it was.
    bool Save() const;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::optional<nlohmann::json> Find(std::string_view key) const;

    std::filesystem::path _path;
    nlohmann::json _values = nlohmann::json::object();
};

} // namespace Quorvane::Host
