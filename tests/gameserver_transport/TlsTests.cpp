#include "tests/gameserver_transport/TransportFixture.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace Quorvane::GameServer::Testing {
namespace {

template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

bool AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

void CloseFile(FILE* file) { std::fclose(file); }

bool WritePem(const std::filesystem::path& path, const std::function<int(FILE*)>& write) {
    const Owned<FILE, CloseFile> file(std::fopen(path.c_str(), "w"));
    return file && write(file.get()) == 1;
}

// A throwaway self-signed certificate for 127.0.0.1 (P-256 key, valid one day), written as PEM.
bool WriteSelfSignedCertificate(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
    const Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    const Owned<X509, X509_free> certificate(X509_new());
    if (!key || !certificate) {
        return false;
    }
    X509* cert = certificate.get();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    return AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") &&
           AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
           X509_sign(cert, key.get(), EVP_sha256()) > 0 &&
           WritePem(certFile, [&](FILE* f) { return PEM_write_X509(f, cert); }) && WritePem(keyFile, [&](FILE* f) {
               return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
           });
}

size_t Collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

struct HttpsAnswer {
    CURLcode result = CURLE_FAILED_INIT;
    long status = 0;
    std::string body;
};

// One GET with libcurl that trusts only `caFile` (none: the system's store).
HttpsAnswer Fetch(const std::string& url, const std::filesystem::path& caFile) {
    HttpsAnswer answer;
    const Owned<CURL, curl_easy_cleanup> curl(curl_easy_init());
    if (!curl) {
        return answer;
    }
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    if (!caFile.empty()) {
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, caFile.c_str());
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 10L);
    answer.result = curl_easy_perform(curl.get());
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

class TlsTest : public TransportFixture {};

TEST_F(TlsTest, HealthzAnswersOverHttpsWithTheGivenCertificate) {
    const auto cert = _dataDir / "cert.pem";
    const auto key = _dataDir / "key.pem";
    ASSERT_TRUE(WriteSelfSignedCertificate(cert, key));
    Start({"--tls-cert", cert.string(), "--tls-key", key.string()});
    const std::string origin = "127.0.0.1:" + std::to_string(_app->Port());

    const HttpsAnswer trusted = Fetch("https://" + origin + "/healthz", cert);
    ASSERT_EQ(trusted.result, CURLE_OK) << curl_easy_strerror(trusted.result);
    EXPECT_EQ(trusted.status, 200);
    EXPECT_EQ(trusted.body, R"({"status":"ok"})");

    EXPECT_EQ(Fetch("https://" + origin + "/healthz", {}).result, CURLE_PEER_FAILED_VERIFICATION)
        << "a client that does not trust the certificate must refuse it";
    const HttpsAnswer plain = Fetch("http://" + origin + "/healthz", {});
    EXPECT_FALSE(plain.result == CURLE_OK && plain.status == 200) << "plain HTTP is not served on the TLS port";
}

TEST_F(TlsTest, AnUnreadableCertificateStopsTheStart) {
    const SettingsParse parse =
        ParseSettings({"--data-dir", _dataDir.string(), "--listen", "127.0.0.1:0", "--tls-cert",
                       (_dataDir / "missing.pem").string(), "--tls-key", (_dataDir / "missing.key").string()},
                      {});
    ASSERT_TRUE(parse.settings.has_value()) << parse.error;
    App app(*parse.settings);
    EXPECT_THROW(app.Start(), std::runtime_error);
}

} // namespace
} // namespace Quorvane::GameServer::Testing
