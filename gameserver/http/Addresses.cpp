/*
 * Reduces IP addresses to the strings that connections are counted and compared by, so a client
 * gets the same key whether its address comes from the socket or from a balancer's header.
 */
#include "gameserver/http/Addresses.h"

#include "gameserver/http/HttpServer.h"

#include <boost/algorithm/string/trim.hpp>

#include <algorithm>

namespace Quorvane::GameServer {

namespace net = boost::asio;

std::string HttpParts::PlainAddress(const net::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

std::string CountedAddress(const net::ip::address& address) {
    if (address.is_v4() || address.to_v6().is_v4_mapped()) {
        return HttpParts::PlainAddress(address);
    }
    // One subscriber gets a whole /64 and picks any address in it; the zone (fe80::1%eth0) names
    // only the interface it came through.
    auto bytes = address.to_v6().to_bytes();
    // Bytes 0 to 7 are the /64 prefix; rebuilding the address from bytes alone also drops the
    // zone.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return net::ip::address_v6(bytes).to_string() + "/64";
}

std::string ForwardedClient(std::string_view header) {
    const size_t comma = header.rfind(',');
    std::string last(comma == std::string_view::npos ? header : header.substr(comma + 1));
    // After "a, b" is cut at the comma a leading space remains, which make_address would reject;
    // an entry that does not parse gives an empty string.
    boost::algorithm::trim(last);
    boost::system::error_code ec;
    const auto address = net::ip::make_address(last, ec);
    return ec ? std::string() : CountedAddress(address);
}

} // namespace Quorvane::GameServer
