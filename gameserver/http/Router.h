#pragma once

#include "gameserver/http/Message.h"

#include <functional>
#include <string>
#include <vector>

namespace Quorvane::GameServer {

// Matches a method and path against patterns such as "/api/player/rewards/{grantId}/claim". A
// placeholder takes one whole path segment, percent-decoded. Unknown paths answer 404 and known
// paths with another method 405, both as JSON errors.
class Router {
public:
    using Handler = std::function<Response(Request&)>;

    void Add(std::string method, std::string pattern, Handler handler);
    // Fills `request.route` and `request.params` and runs the handler; exceptions pass through.
    Response Dispatch(Request& request) const;

private:
    struct Route {
        std::string method;
        std::string pattern;
        std::vector<std::string> segments;
        Handler handler;
    };
    static bool Matches(const Route& route, const std::vector<std::string>& segments, Request& request);

    std::vector<Route> _routes;
};

} // namespace Quorvane::GameServer
