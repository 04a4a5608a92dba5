#pragma once

#include "gameserver/http/Message.h"

#include <string>

namespace Quorvane::GameServer {

// A file of the download folder by its plain name (letters, digits, ".", "_", "-"; not starting with
// a dot), streamed as the body; 404 for every other name, for anything that is not a regular file,
// and for anything whose real path leaves the folder (a symbolic link pointing outside).
Response ServeDownload(const std::string& directory, const std::string& name);

bool IsSafeDownloadName(const std::string& name);

} // namespace Quorvane::GameServer
