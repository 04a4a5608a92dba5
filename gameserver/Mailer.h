#pragma once

#include <filesystem>
#include <string>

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

    // The whole message text as written to the file.
    static std::string Format(const MailMessage& message, long long unixSeconds, const std::string& id);

private:
    std::filesystem::path _directory;
};

} // namespace Quorvane::GameServer
