/*
 * The constructor opens the listener and starts a thread that accepts connections and answers
 * their commands; a test gives `Url()` to the mail sender and calls `WaitForMail` from its own
 * thread. Finished messages cross between the two threads in `_mails`, guarded by `_mutex` and
 * announced through `_arrived`. The destructor ends the thread before the members it uses go away.
 */
#pragma once

// A minimal SMTP server on 127.0.0.1 for mail delivery tests: it accepts every sender and
// recipient, keeps each message it is given, and serves one connection at a time on its own thread.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Quorvane::GameServer::Testing {

// The addresses are kept as the raw text after the colon, so angle brackets and any parameters
// that follow them are still there.
struct ReceivedMail {
    std::string from;                    // MAIL FROM argument, e.g. "<noreply@example.org>"
    std::vector<std::string> recipients; // RCPT TO arguments
    std::string data;                    // the message text, dot-stuffing undone, CRLF line ends
};

class FakeSmtpServer {
public:
    FakeSmtpServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one. Test runs side by side
        // therefore do not collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters: `getsockname` comes last and overwrites `address` with the port that
        // was really bound, which is read below.
        if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(_listener, 8) != 0 ||
            ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("fake SMTP server cannot listen");
        }
        _port = ntohs(address.sin_port);
        // Started last, when the port is known and all members are constructed, including those
        // declared after `_thread`.
        _thread = std::thread([this] { Serve(); });
    }
    ~FakeSmtpServer() {
        // Shutting the listener down wakes the blocked accept.
        ::shutdown(_listener, SHUT_RDWR);
        // Also waits for a conversation in progress, which ends with QUIT or when the peer
        // disconnects, so the sender's connection should be closed by then.
        _thread.join();
        ::close(_listener);
    }
    FakeSmtpServer(const FakeSmtpServer&) = delete;
    FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

    std::string Url() const { return "smtp://127.0.0.1:" + std::to_string(_port); }

    // The first message, once one has arrived; nothing after `limit`.
    std::optional<ReceivedMail> WaitForMail(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(_mutex);
        // The condition is checked before waiting, so a message that came earlier is found at
        // once. It is copied and not removed: a second call returns the same one.
        if (!_arrived.wait_for(lock, limit, [this] { return !_mails.empty(); })) {
            return std::nullopt;
        }
        return _mails.front();
    }

private:
    void Serve() {
        for (;;) {
            const int connection = ::accept(_listener, nullptr, nullptr);
            // This is how the thread ends: `accept` fails once the destructor has shut the
            // listener down.
            if (connection < 0) {
                return;
            }
            Converse(connection);
            ::close(connection);
        }
    }

    // Reads one CRLF-terminated line (without the CRLF); false when the peer has gone.
    bool ReadLine(int connection, std::string& line) {
        // One `recv` may bring part of a line or several lines. The rest stays in `_buffer` for
        // the next call: after "QUIT\r\nNO" the line is "QUIT" and "NO" is kept.
        for (;;) {
            const size_t end = _buffer.find("\r\n");
            if (end != std::string::npos) {
                line = _buffer.substr(0, end);
                _buffer.erase(0, end + 2);
                return true;
            }
            char chunk[4096];
            const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0) {
                return false;
            }
            _buffer.append(chunk, size_t(got));
        }
    }

    // MSG_NOSIGNAL turns a write to a closed connection into an ignored error; otherwise SIGPIPE
    // could end the whole test process.
    static void Say(int connection, const std::string& reply) {
        const std::string line = reply + "\r\n";
        (void)::send(connection, line.data(), line.size(), MSG_NOSIGNAL);
    }

    // "RCPT TO:<a>" gives "<a>"; a line without a colon gives an empty string.
    static std::string Argument(const std::string& line) {
        const size_t colon = line.find(':');
        return colon == std::string::npos ? "" : line.substr(colon + 1);
    }

    void Converse(int connection) {
        // Drops bytes an earlier connection left unread, which would otherwise be taken for this
        // client's first command.
        _buffer.clear();
        ReceivedMail mail;
        Say(connection, "220 fake ESMTP");
        std::string line;
        while (ReadLine(connection, line)) {
            const std::string verb = line.substr(0, 4);
            if (verb == "EHLO" || verb == "HELO") {
                Say(connection, "250 fake");
            } else if (verb == "MAIL") {
                // MAIL begins a new message and discards earlier recipients and text, so one
                // connection can deliver several mails.
                mail = {Argument(line), {}, {}};
                Say(connection, "250 OK");
            } else if (verb == "RCPT") {
                mail.recipients.push_back(Argument(line));
                Say(connection, "250 OK");
            } else if (verb == "DATA") {
                Say(connection, "354 end with <CRLF>.<CRLF>");
                // A lone dot ends the message. Senders double a leading dot in the text, so "..x"
                // is stored as ".x".
                while (ReadLine(connection, line) && line != ".") {
                    mail.data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
                }
                {
                    std::lock_guard lock(_mutex);
                    // Stored before the final 250 is sent, so a sender that has seen its mail
                    // accepted can rely on `WaitForMail` finding it.
                    _mails.push_back(mail);
                }
                _arrived.notify_all();
                Say(connection, "250 OK queued");
            } else if (verb == "QUIT") {
                Say(connection, "221 bye");
                return;
            } else {
                // Other commands, such as NOOP, are acknowledged and have no effect.
                Say(connection, "250 OK");
            }
        }
    }

    int _listener = -1;
    uint16_t _port = 0;
    // Touched by the serving thread alone, so it needs no lock; `_mutex` is there for `_mails`.
    std::string _buffer;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::vector<ReceivedMail> _mails;
};

} // namespace Quorvane::GameServer::Testing
