#pragma once

#include "gameserver/http/Message.h"

#include <string>
#include <string_view>
#include <vector>

// A request's target as the handlers see it: its path split from its query, both percent-decoded.
namespace Quorvane::GameServer {

// Fills `request.path` and `request.query`. A query pair with a malformed escape or an empty key
// is left out; a key without `=` has an empty value.
void SplitTarget(std::string_view target, Request& request);
// Splits "a/b/c" into decoded segments; false for a malformed percent escape.
bool SplitPath(const std::string& path, std::vector<std::string>& segments);
std::string PercentDecode(std::string_view text, bool& ok);

} // namespace Quorvane::GameServer
