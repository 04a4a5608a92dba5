/*
 * Answers a request for one file of a flat folder. The name is checked as text first and then by
 * its resolved path, and every failure gives the same 404. A precompressed copy may then replace
 * the file, so the entity tag is made after that choice, from what is actually sent. The headers
 * are complete before If-None-Match is looked at, which gives a 304 the same ones as a full
 * answer.
 */
#include "gameserver/WebSite.h"

#include "gameserver/ApiError.h"
#include "gameserver/Downloads.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

namespace Quorvane::GameServer {

namespace fs = std::filesystem;

namespace {

constexpr const char* SecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data: blob:; "
    "connect-src 'self'; worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'none'; "
    "frame-ancestors 'none'; form-action 'none'";

std::string ContentTypeOf(const std::string& extension) {
    static const std::pair<const char*, const char*> Types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (const auto& [known, type] : Types) {
        if (extension == known) {
            return type;
        }
    }
    // The comparison is exact, so ".PNG" ends up here too; with the nosniff header the browser
    // will not guess a better type.
    return "application/octet-stream";
}

// "quorvane.3f9a1c07b2de.wasm": a name whose middle part is its content's hash.
bool IsContentHashed(const std::string& name) {
    const size_t last = name.rfind('.');
    // A dot at index 0 is ruled out because last - 1 would wrap round and search the whole name
    // again. In "quorvane.3f9a1c07b2de.wasm" the dots are at 8 and 21, and 21 - 8 - 1 gives the 12
    // digits wanted.
    const size_t hash = last == std::string::npos || last == 0 ? std::string::npos : name.rfind('.', last - 1);
    if (hash == std::string::npos || last - hash - 1 != 12) {
        return false;
    }
    for (size_t i = hash + 1; i < last; ++i) {
        // The cast matters: isxdigit is undefined for a negative char.
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

// Whether Accept-Encoding names `coding` without refusing it ("br;q=0").
bool Accepts(const std::string& acceptEncoding, const std::string& coding) {
    size_t start = 0;
    while (start < acceptEncoding.size()) {
        size_t end = acceptEncoding.find(',', start);
        end = end == std::string::npos ? acceptEncoding.size() : end;
        std::string item = acceptEncoding.substr(start, end - start);
        item.erase(0, item.find_first_not_of(' '));
        const size_t semicolon = item.find(';');
        std::string name = item.substr(0, semicolon);
        // For a blank item find_last_not_of gives npos, and npos + 1 wraps to 0, so the name is
        // simply emptied.
        name.erase(name.find_last_not_of(' ') + 1);
        if (name == coding) {
            const size_t q = semicolon == std::string::npos ? std::string::npos : item.find("q=", semicolon);
            // No weight means accepted. strtod stops at the first character that is not part of
            // the number, so "gzip;q=0.5" gives 0.5 and passes, while "br;q=0" is refused.
            return q == std::string::npos || std::strtod(item.c_str() + q + 2, nullptr) > 0.0;
        }
        start = end + 1;
    }
    return false;
}

// The file's real path when it is a regular file directly in `root`.
std::optional<fs::path> InRoot(const fs::path& root, const std::string& name) {
    std::error_code ec;
    const fs::path file = fs::canonical(root / name, ec);
    // canonical has resolved symbolic links and "..", so comparing the parent is enough, provided
    // that `root` is canonical itself; the caller resolves it once for both lookups.
    if (ec || file.parent_path() != root || !fs::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    return file;
}

// Strong: it changes with the file's size, its time of change and the coding sent.
std::string EntityTag(const fs::path& file, const std::string& coding) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const auto changed = fs::last_write_time(file, ec).time_since_epoch().count();
    char text[64];
    // A 4096-byte file sent as br gives "1000-TIME-br", with TIME in hex. Two 16-digit numbers,
    // the quotes and "-gzip" come to 40 characters, so the buffer holds the longest tag.
    std::snprintf(text, sizeof text, "\"%llx-%llx%s%s\"", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(changed), coding.empty() ? "" : "-", coding.c_str());
    return text;
}

bool TagMatches(const std::string& ifNoneMatch, const std::string& tag) {
    // The header may list several tags or prefix them with W/, so a substring search is used; the
    // quotes inside `tag` keep it from matching part of a longer one.
    return ifNoneMatch == "*" || ifNoneMatch.find(tag) != std::string::npos;
}

} // namespace

Response ServeWebFile(const std::string& root, const WebRequest& request) {
    Response missing = Response::Error(404, Texts::NotFound);
    const std::string name = request.name.empty() ? "index.html" : request.name;
    std::error_code ec;
    const fs::path folder = fs::canonical(root, ec);
    if (root.empty() || ec || !IsSafeDownloadName(name)) {
        return missing;
    }
    const auto file = InRoot(folder, name);
    if (!file) {
        return missing;
    }
    Response response;
    // Taken before a compressed copy is chosen, whose ".br" or ".gz" would turn the type into
    // application/octet-stream.
    response.contentType = ContentTypeOf(file->extension().string());
    response.file = *file;
    std::string coding;
    // The order here decides, not the client's weights: "gzip, br;q=0.1" still gets the .br copy
    // if there is one, then .gz, then the plain file.
    for (const auto& [accepted, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        if (Accepts(request.acceptEncoding, accepted)) {
            if (const auto compressed = InRoot(folder, name + suffix)) {
                response.file = *compressed;
                coding = accepted;
                break;
            }
        }
    }
    const std::string tag = EntityTag(*response.file, coding);
    // Vary goes out even with the plain file, so a shared cache keeps the codings apart.
    // "no-cache" still allows storing, but each use is checked against the ETag.
    response.headers = {
        {"ETag", tag},
        {"Vary", "Accept-Encoding"},
        {"Cache-Control", IsContentHashed(name) ? "public, max-age=31536000, immutable" : "no-cache"},
        {"Content-Security-Policy", SecurityPolicy},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Cross-Origin-Opener-Policy", "same-origin"},
    };
    if (!coding.empty()) {
        response.headers.emplace_back("Content-Encoding", coding);
    }
    if (TagMatches(request.ifNoneMatch, tag)) {
        response.status = 304;
        // A 304 carries no body, so the file is dropped while the headers stay.
        response.file.reset();
    }
    return response;
}

} // namespace Quorvane::GameServer
