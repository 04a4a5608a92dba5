/*
 * Finds packaged files under one root folder and reads them whole. A name without its extension
 * goes through Resolve, which vets it, tries the extensions in order and remembers the answer;
 * Read and Exists both build on that. Only paths are cached, so Read loads the bytes from disk on
 * each call.
 */
#include "host/assets/AssetStore.h"

#include <fstream>
#include <system_error>

namespace Quorvane::Host {

namespace {

// Asset names come from the game's own tables, but a name may also carry a server-supplied id
// (an item id, a character name): never let one reach outside the asset folder.
bool IsSafeRelative(std::string_view path) {
    // A zero byte would cut the name short when it reaches the system as a C string.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    for (const auto& part : std::filesystem::path(path)) {
        // Any ".." part is refused, even in "a/../b", which would stay inside the folder.
        if (part == ".." || part.has_root_name()) {
            return false;
        }
    }
    return true;
}

} // namespace

// For a program in /opt/q/bin this tries /opt/q/share/quorvane/assets, then falls back to "assets"
// in the working directory.
std::filesystem::path DefaultAssetsRoot(const std::filesystem::path& programFolder) {
    if (!programFolder.empty()) {
        std::filesystem::path installed = (programFolder / ".." / "share" / "quorvane" / "assets").lexically_normal();
        std::error_code error;
        if (std::filesystem::is_directory(installed, error)) {
            return installed;
        }
    }
    return "assets";
}

AssetStore::AssetStore(std::filesystem::path root) : _root(std::move(root)) {}

std::optional<std::filesystem::path> AssetStore::Resolve(std::string_view relativePath,
                                                         const std::vector<std::string>& extensions) {
    // The extensions and their order are part of the key: "a" with .png and .jpg becomes
    // "a|.png|.jpg", because another list may find another file.
    std::string key(relativePath);
    for (const auto& ext : extensions) {
        key += '|';
        key += ext;
    }
    if (auto it = _resolved.find(key); it != _resolved.end()) {
        return it->second;
    }
    std::optional<std::filesystem::path> found;
    if (IsSafeRelative(relativePath)) {
        for (const auto& ext : extensions) {
            std::filesystem::path candidate = _root / (std::string(relativePath) + ext);
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error)) {
                found = candidate;
                break;
            }
        }
    }
    // Misses and refused names are stored as well, so a file added after a failed lookup stays
    // unfound for this store under the same key.
    _resolved.emplace(std::move(key), found);
    return found;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt; // a folder would report a size of its own
    }
    // Opened at the end so that tellg gives the size; the seek back to 0 must come before reading.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return std::nullopt;
    }
    const std::streamoff size = file.tellg();
    if (size < 0 || !file.seekg(0)) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A file that yields fewer bytes than its measured size counts as a failure, while an empty
    // file gives an empty vector.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> AssetStore::Read(std::string_view relativePath,
                                                     const std::vector<std::string>& extensions) {
    const auto path = Resolve(relativePath, extensions);
    if (!path) {
        return std::nullopt;
    }
    return ReadFileBytes(*path);
}

bool AssetStore::Exists(std::string_view relativePath, const std::vector<std::string>& extensions) {
    return Resolve(relativePath, extensions).has_value();
}

} // namespace Quorvane::Host
