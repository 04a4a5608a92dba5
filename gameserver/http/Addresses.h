#pragma once

#include <boost/asio/ip/address.hpp>

#include <string>
#include <string_view>

// Peers' addresses as the listener compares and counts them (the counted form and a balancer's
// header are in HttpServer.h).
namespace Quorvane::GameServer::HttpParts {

// An address as text, IPv4 written plainly even where a dual-stack socket sees it as ::ffff:a.b.c.d.
std::string PlainAddress(const boost::asio::ip::address& address);

// A balancer appends its own X-Forwarded-For line below any the client sent, so the entry it wrote
// is the last of the last line; the lines before it are the client's words.
template <class Message>
std::string_view LastForwardedLine(const Message& message) {
    std::string_view last;
    const auto [begin, end] = message.equal_range("X-Forwarded-For");
    for (auto it = begin; it != end; ++it) {
        last = std::string_view(it->value().data(), it->value().size());
    }
    return last;
}

} // namespace Quorvane::GameServer::HttpParts
