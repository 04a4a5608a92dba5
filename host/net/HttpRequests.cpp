#include "host/net/HttpClient.h"

// What every transport of HttpClient shares: the request group and the URL encoding.

namespace Quorvane::Host {

HttpRequestGroup::~HttpRequestGroup() {
    for (const HttpRequestId id : _inFlight) {
        _client.Cancel(id);
    }
}

void HttpRequestGroup::Send(HttpRequest request, HttpDone done) {
    // The id is only known once Send returns; completions never run inside Send, so the shared
    // slot is filled before anyone reads it.
    auto id = std::make_shared<HttpRequestId>(0);
    *id = _client.Send(std::move(request), [this, id, done = std::move(done)](const HttpResponse& response) {
        _inFlight.erase(*id);
        if (done) {
            done(response);
        }
    });
    _inFlight.insert(*id);
}

std::string PercentEncode(std::string_view value) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        }
    }
    return out;
}

} // namespace Quorvane::Host
