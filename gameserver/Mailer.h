#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace Quorvane::GameServer {

struct MailMessage {
    std::string from;
    std::string to;
    std::string subject;
    std::string text;
};

class IMailer {
public:
    virtual ~IMailer() = default;
    // Throws std::runtime_error when the message cannot be handed over.
    virtual void Send(const MailMessage& message) = 0;
};

// Writes each message as an RFC 5322 file "<time>-<id>.eml" into a folder (the outbox), written
// under a temporary name first so a reader never sees half a message.
class MailDirMailer final : public IMailer {
public:
    explicit MailDirMailer(std::filesystem::path directory);
    void Send(const MailMessage& message) override;

private:
    std::filesystem::path _directory;
};

// Hands each message to an SMTP server (`smtp://host:port` or `smtps://host:port`) with libcurl.
// Delivery runs on a thread of its own: the request that asked for a mail never waits on the mail
// server (a slow one would otherwise make forgot answer later for a real account than for an
// unknown one) and no I/O thread stalls on it. A failed delivery is logged; the player may ask for
// a new code after a minute. On destruction the message in progress is finished and the rest of
// the queue is dropped.
class SmtpMailer final : public IMailer {
public:
    // `from` is the header sender, e.g. "Quorvane <noreply@example.org>"; its address is the
    // envelope sender.
    SmtpMailer(std::string url, const std::string& from);
    ~SmtpMailer() override;
    SmtpMailer(const SmtpMailer&) = delete;
    SmtpMailer& operator=(const SmtpMailer&) = delete;

    // Queues the message; throws std::runtime_error when the queue is full.
    void Send(const MailMessage& message) override;

    static constexpr size_t MaxQueued = 1000;

private:
    struct Outgoing {
        std::string to;
        std::string text;
    };
    void Deliver(const Outgoing& mail) const;
    void Work();

    std::string _url;
    std::string _envelopeFrom;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Outgoing> _queue;
    bool _stopping = false;
    std::thread _worker;
};

// The whole RFC 5322 message text, with CRLF line ends.
std::string FormatMail(const MailMessage& message, long long unixSeconds, const std::string& id);

// The address inside "Name <address>", or the whole text when it has no angle brackets.
std::string MailAddressOf(const std::string& sender);

} // namespace Quorvane::GameServer
