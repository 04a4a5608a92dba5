/*
 * Turns a requested name into a response that points at a file on disk. The name is checked as
 * text first, then its resolved path is compared with the resolved folder. Each refusal returns
 * the same 404, so a caller can't tell a bad name from an absent file or an unset folder.
 */
#include "gameserver/Downloads.h"

#include "gameserver/ApiError.h"

#include <filesystem>

namespace Quorvane::GameServer {

namespace fs = std::filesystem;

bool IsSafeDownloadName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') {
        return false;
    }
    return name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") ==
           std::string::npos;
}

namespace {

std::string ContentTypeOf(const fs::path& path) {
    const std::string extension = path.extension().string();
    if (extension == ".json") {
        return "application/json";
    }
    if (extension == ".apk") {
        return "application/vnd.android.package-archive";
    }
    return "application/octet-stream";
}

} // namespace

Response ServeDownload(const std::string& directory, const std::string& name) {
    Response missing = Response::Error(404, Texts::NotFound);
    if (directory.empty() || !IsSafeDownloadName(name)) {
        return missing;
    }
    std::error_code ec;
    const fs::path root = fs::canonical(directory, ec);
    if (ec) {
        return missing;
    }
    const fs::path file = fs::canonical(root / name, ec);
    // Both paths are canonical, so this compares real locations; a link to a file in a subfolder
    // is refused too.
    if (ec || file.parent_path() != root || !fs::is_regular_file(file, ec)) {
        return missing;
    }
    Response response;
    // The type follows the resolved file, so a link gets its target's extension.
    response.contentType = ContentTypeOf(file);
    response.file = file;
    return response;
}

} // namespace Quorvane::GameServer
