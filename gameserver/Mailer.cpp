#include "gameserver/Mailer.h"

#include "foundation/Random.h"

#include <sodium.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <stdexcept>

namespace Quorvane::GameServer {

namespace {

// A header value outside ASCII is written as an RFC 2047 encoded word.
std::string EncodedWord(const std::string& text) {
    const size_t size = sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL);
    std::string base64(size, '\0');
    sodium_bin2base64(base64.data(), base64.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    base64.resize(base64.find('\0'));
    return "=?UTF-8?B?" + base64 + "?=";
}

std::string RfcDate(long long unixSeconds) {
    const std::time_t time = std::time_t(unixSeconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return buffer;
}

} // namespace

MailDirMailer::MailDirMailer(std::filesystem::path directory) : _directory(std::move(directory)) {
    std::filesystem::create_directories(_directory);
}

std::string MailDirMailer::Format(const MailMessage& message, long long unixSeconds, const std::string& id) {
    std::string text;
    text += "From: " + message.from + "\r\n";
    text += "To: " + message.to + "\r\n";
    text += "Subject: " + EncodedWord(message.subject) + "\r\n";
    text += "Date: " + RfcDate(unixSeconds) + "\r\n";
    text += "Message-ID: <" + id + "@quorvane>\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    for (char c : message.text) {
        if (c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    text += "\r\n";
    return text;
}

void MailDirMailer::Send(const MailMessage& message) {
    using namespace std::chrono;
    const auto now = system_clock::now().time_since_epoch();
    const std::string id = Foundation::NewRandomIdHex();
    // Nanoseconds first, so the outbox lists in the order the messages were written.
    const std::string name = std::to_string(duration_cast<nanoseconds>(now).count()) + "-" + id;
    const auto temporary = _directory / ("." + name + ".tmp");
    {
        std::ofstream file(temporary, std::ios::binary);
        file << Format(message, duration_cast<seconds>(now).count(), id);
        if (!file) {
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    std::filesystem::rename(temporary, _directory / (name + ".eml"));
}

} // namespace Quorvane::GameServer
