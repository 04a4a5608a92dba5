/*
 * Formats mail and sends it in one of two ways: as files in a folder, written on the caller's
 * thread, or through a queue drained by one worker thread that speaks SMTP. Both use FormatMail,
 * so the text has the same form either way. For SMTP, Send only formats and queues, and the worker
 * tries each mail it takes once. The mutex guards the queue and the stop flag, and is not held
 * during a delivery.
 */
#include "gameserver/Mailer.h"

#include "foundation/Random.h"
#include "gameserver/Clock.h"

#include <curl/curl.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace Quorvane::GameServer {

namespace {

// A header value outside ASCII is written as an RFC 2047 encoded word.
std::string EncodedWord(const std::string& text) {
    // The length includes the terminating zero, which the resize below cuts off: 3 bytes of text
    // give a size of 5 and keep 4 characters.
    const size_t size = sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL);
    std::string base64(size, '\0');
    sodium_bin2base64(base64.data(), base64.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    base64.resize(base64.find('\0'));
    return "=?UTF-8?B?" + base64 + "?=";
}

// The Date header's form (RFC 5322), always in UTC.
std::string RfcDate(long long unixSeconds) { return FormatUtc(unixSeconds, "%a, %d %b %Y %H:%M:%S +0000"); }

// Hands curl the message text piece by piece.
struct Upload {
    // A reference, so the text must stay alive until the transfer ends.
    const std::string& text;
    size_t sent = 0;
};

// Curl calls this until it returns 0, which happens once sent reaches the text's length and marks
// the end of the message.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto& upload = *static_cast<Upload*>(user);
    const size_t length = std::min(size * count, upload.text.size() - upload.sent);
    upload.text.copy(buffer, length, upload.sent);
    upload.sent += length;
    return length;
}

constexpr long SmtpConnectSeconds = 10;
// Covers connecting as well, and so limits how long one mail can hold up the worker and a
// destructor waiting for it.
constexpr long SmtpTotalSeconds = 30;

} // namespace

MailDirMailer::MailDirMailer(std::filesystem::path directory) : _directory(std::move(directory)) {
    // An existing folder is accepted; one that can't be created throws out of the constructor.
    std::filesystem::create_directories(_directory);
}

std::string FormatMail(const MailMessage& message, long long unixSeconds, const std::string& id) {
    std::string text;
    text += "From: " + message.from + "\r\n";
    text += "To: " + message.to + "\r\n";
    text += "Subject: " + EncodedWord(message.subject) + "\r\n";
    text += "Date: " + RfcDate(unixSeconds) + "\r\n";
    text += "Message-ID: <" + id + "@quorvane>\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\n";
    // The second CRLF is the empty line that separates the headers from the body.
    text += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    for (char c : message.text) {
        // Expects bare "\n" line ends in the text; a "\r" already there is copied as it is.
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
    // One id serves both the file name and the Message-ID header, so a file can be matched to its
    // message.
    const std::string id = Foundation::NewRandomIdHex();
    // Nanoseconds first, so the outbox lists in the order the messages were written.
    const std::string name = std::to_string(duration_cast<nanoseconds>(now).count()) + "-" + id;
    const auto temporary = _directory / ("." + name + ".tmp");
    {
        // The stream lives in this inner block so that it is closed, and its buffer flushed,
        // before the rename.
        std::ofstream file(temporary, std::ios::binary);
        file << FormatMail(message, duration_cast<seconds>(now).count(), id);
        if (!file) {
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    std::filesystem::rename(temporary, _directory / (name + ".eml"));
}

std::string MailAddressOf(const std::string& sender) {
    // Searching from the end picks the last pair of brackets. For "A <b>" open is 2 and close is
    // 4, so one character from position 3 is taken: "b".
    const size_t open = sender.rfind('<');
    const size_t close = sender.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return sender;
    }
    return sender.substr(open + 1, close - open - 1);
}

SmtpMailer::SmtpMailer(std::string url, const std::string& from)
    : _url(std::move(url)), _envelopeFrom("<" + MailAddressOf(from) + ">") {
    // On the constructing thread, before the worker exists: curl's global set-up is not to race.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        throw std::runtime_error("libcurl could not start");
    }
    // Started last, when the members Work uses are ready and nothing after it can throw with the
    // thread running.
    _worker = std::thread([this] { Work(); });
}

SmtpMailer::~SmtpMailer() {
    size_t dropped = 0;
    {
        std::lock_guard lock(_mutex);
        // Set under the lock, or the worker could test the flag, miss the wake-up and sleep on.
        // The worker takes no mail once this is set, so the count below is exact.
        _stopping = true;
        dropped = _queue.size();
    }
    _wake.notify_all();
    // The worker may still be inside curl, so it has to end before the global cleanup.
    _worker.join();
    if (dropped > 0) {
        std::clog << "outgoing mail: " << dropped << " message(s) left undelivered at shutdown\n";
    }
    curl_global_cleanup();
}

void SmtpMailer::Send(const MailMessage& message) {
    using namespace std::chrono;
    const auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    // Formatted before taking the lock, which keeps the lock short; the Date header therefore
    // shows when the mail was queued, not when it was delivered.
    Outgoing mail{message.to, FormatMail(message, now, Foundation::NewRandomIdHex())};
    {
        std::lock_guard lock(_mutex);
        if (_queue.size() >= MaxQueued) {
            throw std::runtime_error("mail queue full");
        }
        _queue.push_back(std::move(mail));
    }
    _wake.notify_one();
}

void SmtpMailer::Work() {
    for (;;) {
        Outgoing mail;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // Tested before the queue is touched, so a stop wins over waiting mail.
            if (_stopping) {
                return;
            }
            mail = std::move(_queue.front());
            _queue.pop_front();
        }
        // Runs after the lock is released, so Send can go on queueing during a slow delivery.
        Deliver(mail);
    }
}

void SmtpMailer::Deliver(const Outgoing& mail) const {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    const std::string recipient = "<" + mail.to + ">";
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, recipient.c_str()), curl_slist_free_all);
    if (!curl || !recipients) {
        std::clog << "outgoing mail failed: out of memory\n";
        return;
    }
    Upload upload{mail.text};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, _url.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, _envelopeFrom.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    // Keeps curl from using signals for its timeouts, which don't suit a process with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, SmtpConnectSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, SmtpTotalSeconds);
    const CURLcode result = curl_easy_perform(handle);
    // The recipient's address is personal data and stays out of the log.
    if (result != CURLE_OK) {
        std::clog << "outgoing mail failed: " << curl_easy_strerror(result) << "\n";
    }
}

} // namespace Quorvane::GameServer
