#include "host/prefs/PreferenceStore.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

#include <fstream>
#include <limits>
#include <system_error>

#include <unistd.h>

namespace Quorvane::Host {

namespace {

nlohmann::json ReadObject(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return nlohmann::json::object();
    }
    // Without exceptions: a parse error yields a discarded value, which is not an object.
    nlohmann::json parsed = nlohmann::json::parse(file, nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

} // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& directory)
    : _path(directory / FileName), _values(ReadObject(_path)) {}

std::optional<nlohmann::json> PreferenceStore::Find(std::string_view key) const {
    const auto it = _values.find(key);
    if (it == _values.end()) {
        return std::nullopt;
    }
    return *it;
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) const {
    const auto value = Find(key);
    if (!value || !value->is_number_integer()) {
        return fallback;
    }
    // A hand-edited file may hold any integer; one outside 32 bits is not ours.
    if (value->is_number_unsigned()) {
        const auto number = value->get<uint64_t>();
        return number <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(number)
                                                                                    : fallback;
    }
    const auto number = value->get<int64_t>();
    return number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()
               ? static_cast<int32_t>(number)
               : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto value = Find(key);
    return value && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

bool PreferenceStore::HasKey(std::string_view key) const { return _values.contains(key); }

void PreferenceStore::SetInt(std::string_view key, int32_t value) { _values[std::string(key)] = value; }

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    _values[std::string(key)] = std::string(value);
}

void PreferenceStore::DeleteKey(std::string_view key) { _values.erase(std::string(key)); }

bool PreferenceStore::Save() const {
    std::error_code error;
    std::filesystem::create_directories(_path.parent_path(), error);
    // The process id keeps two running copies of the game from writing into one temporary file.
    const std::filesystem::path temporary = _path.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // Invalid UTF-8 in a stored text is replaced rather than thrown at the caller.
        file << _values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        file.close();
        if (file.fail()) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, _path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
#if defined(__EMSCRIPTEN__)
    // In the browser the folder is IndexedDB mounted in memory (the page mounts and reads it
    // before the game starts); only a sync writes the file through, so a reload keeps it.
    EM_ASM(FS.syncfs(
        false, function(error) {
            if (error) {
                console.error('Ayarlar tarayıcıya yazılamadı:', error);
            }
        }););
#endif
    return true;
}

} // namespace Quorvane::Host
