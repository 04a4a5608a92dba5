#pragma once

#include "gameserver/http/Message.h"

#include <string>

namespace Quorvane::GameServer {

// The browser build of the game, served at "/" from one folder (the installed build by default):
// the page at "/", every other file by its plain name ("/quorvane.3f9a1c07b2de.wasm"). The folder is
// flat, so a name is one path segment of letters, digits, ".", "_" and "-"; anything else, anything
// that is not a regular file, and anything whose real path leaves the folder (a symbolic link
// pointing out) answers 404. A precompressed copy beside a file (NAME.br, NAME.gz) is sent when
// the request's Accept-Encoding takes it. Names that carry their content's hash (NAME.HASH.EXT,
// twelve hex digits) may be cached for good; the page and the service worker are checked every
// time. Each answer has a strong ETag (per file and encoding), which If-None-Match turns into 304,
// and the page's security headers: a Content-Security-Policy that allows only this origin (and
// WebAssembly's compilation), no framing, no sniffing.
struct WebRequest {
    std::string name; // the path's one segment, decoded; empty for "/"
    std::string acceptEncoding;
    std::string ifNoneMatch;
};

Response ServeWebFile(const std::string& root, const WebRequest& request);

} // namespace Quorvane::GameServer
