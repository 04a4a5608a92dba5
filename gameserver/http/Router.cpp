/*
 * Turns a request's method and path into a call of one registered handler. Patterns are split by
 * SplitPath when added and request paths by the same function on arrival, so both sides compare as
 * decoded segments. Dispatch tries the routes in the order they were added, and the first whose
 * segments and method both fit wins. No lock guards the route list, so adding must be finished
 * before several threads dispatch.
 */
#include "gameserver/http/Router.h"

#include "gameserver/ApiError.h"
#include "wire/AccountRecords.h"

namespace Quorvane::GameServer {

Response Response::Error(int status, const std::string& text) {
    return Json(Wire::Json::Write(Wire::ErrorPayload{text}), status);
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

// "%2F" gives 2 * 16 + 15 = 47, a slash, while a plus sign stays a plus. A cut-off "%2" or a "%zz"
// clears `ok` and returns an empty string, so callers must test `ok`, not the text.
std::string PercentDecode(const std::string& text, bool& ok) {
    std::string out;
    ok = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            ok = false;
            return {};
        }
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

// Cuts before decoding, so an escaped slash stays inside its segment: "/a%2Fb" gives "" and "a/b".
// A trailing slash adds an empty last segment, so "/a/" does not match "/a".
bool SplitPath(const std::string& path, std::vector<std::string>& segments) {
    segments.clear();
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        bool ok = true;
        segments.push_back(PercentDecode(path.substr(start, end - start), ok));
        if (!ok) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

void Router::Add(std::string method, std::string pattern, Handler handler) {
    Route route{std::move(method), std::move(pattern), {}, std::move(handler)};
    SplitPath(route.pattern, route.segments);
    _routes.push_back(std::move(route));
}

bool Router::Matches(const Route& route, const std::vector<std::string>& segments, Request& request) {
    if (route.segments.size() != segments.size()) {
        return false;
    }
    // Collected aside and moved in only once every segment fits, so a failed try leaves
    // `request.params` alone.
    std::map<std::string, std::string> params;
    for (size_t i = 0; i < segments.size(); ++i) {
        const std::string& part = route.segments[i];
        if (part.size() > 2 && part.front() == '{' && part.back() == '}') {
            if (segments[i].empty()) {
                return false;
            }
            params[part.substr(1, part.size() - 2)] = segments[i];
        } else if (part != segments[i]) {
            return false;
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
    bool pathKnown = false;
    for (const Route& route : _routes) {
        if (!Matches(route, segments, request)) {
            continue;
        }
        // Keep looking when the method differs: a later route may hold the same path for this
        // method.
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
