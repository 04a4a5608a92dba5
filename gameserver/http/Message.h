#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quorvane::GameServer {

// One request as the handlers see it: the path already split from its query, the query decoded.
struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
    std::string authorization;
    // For the web build's files (gameserver/WebSite.h).
    std::string acceptEncoding;
    std::string ifNoneMatch;
    // The `Idempotency-Key` header: the same key again is the same write, answered once.
    std::string idempotencyKey;
    std::string body;
    std::string remoteAddress;
    // Filled by the router: the route's pattern such as "/api/shop/buy/{sku}" (for logs and
    // metrics, which never show the raw path) and the values of its {placeholders}.
    std::string route;
    std::map<std::string, std::string> params;

    std::optional<std::string> Query(const std::string& key) const {
        const auto it = query.find(key);
        return it == query.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    const std::string& Param(const std::string& key) const { return params.at(key); }
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    // Further header lines, sent as given.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // When set, the file is streamed as the body instead of `body`.
    std::optional<std::filesystem::path> file;
    // The answer is not sent before this much time has passed since the request arrived, so its
    // timing tells nothing about what the handler found.
    std::chrono::milliseconds minimumDelay{0};
    // When set, the answer is not this one: the server calls `deferred` on the I/O thread with a
    // completion that may be called once, from any thread, with the real answer.
    using Completion = std::function<void(Response)>;
    std::function<void(Completion)> deferred;
    // Why a failed answer (5xx) failed, for the log only; never sent.
    std::string failure;

    static Response Json(std::string json, int status = 200) {
        Response response;
        response.status = status;
        response.body = std::move(json);
        return response;
    }
    static Response Error(int status, const std::string& text);
};

} // namespace Quorvane::GameServer
