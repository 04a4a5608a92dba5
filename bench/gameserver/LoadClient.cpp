/*
 * Opens one blocking loopback socket in the constructor, then reuses it for each request and
 * answer until the destructor closes it. Exchange sends the prepared text, then keeps receiving
 * until AnswerLength sees a full answer, and reads the status from its first line. A failed
 * connect leaves the socket at -1, which makes Exchange return 0 without touching the network.
 */
#include "LoadClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

LoadConnection::LoadConnection(uint16_t port, std::string request) : _request(std::move(request)) {
    _socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(_socket);
        _socket = -1;
    }
}

LoadConnection::~LoadConnection() {
    if (_socket >= 0) {
        ::close(_socket);
    }
}

namespace {

// The length of the whole answer at the front of `data` once its header and body are in, else 0.
size_t AnswerLength(std::string_view data) {
    const size_t headerEnd = data.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos) {
        return 0;
    }
    size_t bodyLength = 0;
    constexpr std::string_view Field = "\r\nContent-Length: ";
    // The search stops before the blank line, so a matching name inside the body is not taken for
    // the header. The match is case-sensitive, and without it the body counts as empty.
    const size_t field = data.substr(0, headerEnd).find(Field);
    if (field != std::string_view::npos) {
        const char* first = data.data() + field + Field.size();
        std::from_chars(first, data.data() + headerEnd, bodyLength);
    }
    // The 4 is the blank line's "\r\n\r\n": with headerEnd 80 and a 20-byte body the answer is
    // whole at 104 bytes.
    const size_t total = headerEnd + 4 + bodyLength;
    return data.size() >= total ? total : 0;
}

} // namespace

int LoadConnection::Exchange() {
    // MSG_NOSIGNAL turns a connection closed by the server into a failed send instead of a SIGPIPE
    // that would end the process.
    if (_socket < 0 || ::send(_socket, _request.data(), _request.size(), MSG_NOSIGNAL) != ssize_t(_request.size())) {
        return 0;
    }
    _buffer.clear();
    char chunk[16384];
    size_t length = 0;
    while ((length = AnswerLength(_buffer)) == 0) {
        const ssize_t got = ::recv(_socket, chunk, sizeof chunk, 0);
        if (got <= 0) {
            return 0;
        }
        _buffer.append(chunk, size_t(got));
    }
    int status = 0;
    // In "HTTP/1.1 200 OK" the status digits sit at offsets 9 to 11.
    std::from_chars(_buffer.data() + 9, _buffer.data() + 12, status);
    return status;
}

std::string GetRequest(const std::string& path, const std::string& token) {
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!token.empty()) {
        request += "Authorization: Bearer " + token + "\r\n";
    }
    return request + "\r\n";
}
