#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Quorvane::Host {

// Optional packaged assets under one root folder (`assets/` by default). Every asset is optional:
// a miss is normal, cheap and remembered, so a screen that asks every frame touches the disk once.
// A whole file's bytes, or none when it cannot be read. The buffer is exactly the file's size (read
// through a stream iterator it would grow by doubling, up to twice that).
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path);

class AssetStore {
public:
    explicit AssetStore(std::filesystem::path root);

    // The bytes of the first existing file among `relativePath` + each extension (".png", ".wav",
    // ...), or none. A path that is absolute or climbs out of the root is refused as a miss.
    std::optional<std::vector<uint8_t>> Read(std::string_view relativePath,
                                             const std::vector<std::string>& extensions = {""});
    bool Exists(std::string_view relativePath, const std::vector<std::string>& extensions = {""});

    const std::filesystem::path& Root() const { return _root; }

private:
    std::optional<std::filesystem::path> Resolve(std::string_view relativePath,
                                                 const std::vector<std::string>& extensions);

    std::filesystem::path _root;
    std::unordered_map<std::string, std::optional<std::filesystem::path>> _resolved;
};

// Where the packaged assets live when no folder is named: the installed data folder
// (`share/quorvane/assets` beside the program's `bin` folder) when it exists, so an installed game
// finds its data wherever it was installed; otherwise `assets` in the working folder, as when the
// game runs from its build folder in a clone of the repository.
std::filesystem::path DefaultAssetsRoot(const std::filesystem::path& programFolder);

} // namespace Quorvane::Host
