/*
 * Finds the handler for a request by comparing its path, cut into decoded segments, with the
 * segments each pattern was cut into when it was added. Dispatch tries the routes in the order of
 * Add and runs the first that fits both path and method. Splitting before decoding keeps an
 * escaped slash inside one segment.
 */
#include "gameserver/http/Router.h"

#include "gameserver/ApiError.h"
#include "gameserver/http/Target.h"
#include "wire/AccountRecords.h"

namespace Quorvane::GameServer {

Response Response::Error(int status, const std::string& text) {
    return Json(Wire::Json::Write(Wire::ErrorPayload{text}), status);
}

void Router::Add(std::string method, std::string pattern, Handler handler) {
    Route route{std::move(method), std::move(pattern), {}, std::move(handler)};
    SplitPath(route.pattern, route.segments);
    _routes.push_back(std::move(route));
}

// Changes request.params only on a match, and then as a whole. An empty segment never fills a
// placeholder.
bool Router::Matches(const Route& route, const std::vector<std::string>& segments, Request& request) {
    if (route.segments.size() != segments.size()) {
        return false;
    }
    const auto placeholder = [](const std::string& part) {
        return part.size() > 2 && part.front() == '{' && part.back() == '}';
    };
    // Checked before anything is copied: most routes a request is held against are not its own.
    for (size_t i = 0; i < segments.size(); ++i) {
        const std::string& part = route.segments[i];
        if (placeholder(part) ? segments[i].empty() : part != segments[i]) {
            return false;
        }
    }
    std::map<std::string, std::string> params;
    for (size_t i = 0; i < segments.size(); ++i) {
        const std::string& part = route.segments[i];
        if (placeholder(part)) {
            // "{sku}" has 5 characters, so substr(1, 3) gives the key "sku".
            params[part.substr(1, part.size() - 2)] = segments[i];
        }
    }
    request.params = std::move(params);
    return true;
}

Response Router::Dispatch(Request& request) const {
    std::vector<std::string> segments;
    if (!SplitPath(request.path, segments)) {
        request.route = "invalid";
        return Response::Error(400, Texts::BadRequest);
    }
    // Remembers a path that fits under another method. The search goes on, since a later route may
    // pair the same pattern with the right method.
    bool pathKnown = false;
    for (const Route& route : _routes) {
        if (!Matches(route, segments, request)) {
            continue;
        }
        pathKnown = true;
        if (route.method == request.method) {
            request.route = route.pattern;
            return route.handler(request);
        }
    }
    request.route = "unmatched";
    return pathKnown ? Response::Error(405, Texts::MethodNotAllowed) : Response::Error(404, Texts::NotFound);
}

} // namespace Quorvane::GameServer
