#include "tests/gameserver_transport/FakeSmtpServer.h"
#include "tests/gameserver_transport/TransportFixture.h"

#include "gameserver/Mailer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <regex>

namespace Quorvane::GameServer::Testing {
namespace {

using nlohmann::json;

class MailDeliveryTest : public TransportFixture {};

TEST_F(MailDeliveryTest, TheResetCodeGoesToTheSmtpServerAndWorks) {
    FakeSmtpServer smtp;
    Start({"--smtp", smtp.Url(), "--mail-from", "Quorvane <noreply@quorvane.test>"});
    httplib::Client http("127.0.0.1", _app->Port());
    const json registration = {{"userName", "postaci"}, {"email", "postaci@example.com"}, {"password", "secret1"}};
    ASSERT_EQ(http.Post("/api/auth/register", registration.dump(), "application/json")->status, 200);
    ASSERT_EQ(http.Post("/api/auth/forgot", R"({"account":"postaci"})", "application/json")->status, 200);

    const auto mail = smtp.WaitForMail();
    ASSERT_TRUE(mail.has_value()) << "no message reached the SMTP server";
    EXPECT_EQ(mail->from, "<noreply@quorvane.test>");
    EXPECT_EQ(mail->recipients, std::vector<std::string>{"<postaci@example.com>"});
    EXPECT_NE(mail->data.find("From: Quorvane <noreply@quorvane.test>\r\n"), std::string::npos) << mail->data;
    EXPECT_NE(mail->data.find("To: postaci@example.com\r\n"), std::string::npos);
    EXPECT_NE(mail->data.find("Content-Type: text/plain; charset=UTF-8\r\n"), std::string::npos);
    std::smatch code;
    ASSERT_TRUE(std::regex_search(mail->data, code, std::regex("kodun: ([0-9]{6})"))) << mail->data;

    const json verify = {{"account", "postaci@example.com"}, {"code", code[1].str()}};
    const auto verified = http.Post("/api/auth/verify-code", verify.dump(), "application/json");
    ASSERT_EQ(verified->status, 200) << verified->body;
    EXPECT_FALSE(json::parse(verified->body).value("resetToken", "").empty());
    EXPECT_FALSE(std::filesystem::exists(_dataDir / "outbox")) << "nothing is written as .eml";
}

// A refused connection ends the delivery at once; the test returning at all shows nothing waits on it.
TEST_F(MailDeliveryTest, AnUnreachableMailServerNeitherHangsNorThrows) {
    int closedPort = 0;
    {
        FakeSmtpServer gone;
        closedPort = std::stoi(gone.Url().substr(gone.Url().rfind(':') + 1));
    }
    {
        SmtpMailer mailer("smtp://127.0.0.1:" + std::to_string(closedPort), "noreply@quorvane.test");
        EXPECT_NO_THROW(mailer.Send({"noreply@quorvane.test", "kimse@example.com", "Konu", "Metin\n"}));
    }
}

TEST(MailSettingsTest, SmtpWantsAPlainMailServerAddress) {
    const struct {
        std::vector<std::string> arguments;
        bool accepted;
    } cases[] = {
        {{"--smtp", "smtp://127.0.0.1:2525"}, true},
        {{"--smtp", "smtps://mail.example.org:465"}, true},
        {{"--smtp", "smtp://mail.example.org"}, true},
        {{"--smtp", "http://mail.example.org:25"}, false},
        {{"--smtp", "smtp://"}, false},
        {{"--smtp", "smtp://user:secret@mail.example.org:25"}, false},
        {{"--smtp", "smtp://mail.example.org:port"}, false},
        {{"--smtp", "smtp://mail.example.org:25/path"}, false},
        {{"--smtp", "smtp://mail.example.org:25", "--mail-dir", "outbox"}, false},
    };
    for (const auto& c : cases) {
        const SettingsParse parse = ParseSettings(c.arguments, {});
        EXPECT_EQ(parse.settings.has_value(), c.accepted) << c.arguments[1] << ": " << parse.error;
        if (!c.accepted) {
            EXPECT_FALSE(parse.error.empty());
        }
    }
    EXPECT_EQ(MailAddressOf("Quorvane <noreply@quorvane.test>"), "noreply@quorvane.test");
    EXPECT_EQ(MailAddressOf("noreply@quorvane.test"), "noreply@quorvane.test");
}

} // namespace
} // namespace Quorvane::GameServer::Testing
