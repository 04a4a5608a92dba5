#pragma once

#include <cstdint>
#include <string>

// A keep-alive HTTP/1.1 connection to 127.0.0.1 that sends one prepared request over and over
// with blocking calls, so the load generator costs a few system calls per request and leaves the
// CPU to the server it measures.
class LoadConnection {
public:
    // `request` is the whole request text (request line, headers, empty line).
    LoadConnection(uint16_t port, std::string request);
    ~LoadConnection();
    LoadConnection(const LoadConnection&) = delete;
    LoadConnection& operator=(const LoadConnection&) = delete;

    // Sends the request and reads the answer; its status, 0 when the connection failed.
    int Exchange();

private:
    int _socket = -1;
    std::string _request;
    std::string _buffer;
};

// The text of a GET request with an optional bearer token.
std::string GetRequest(const std::string& path, const std::string& token = "");
