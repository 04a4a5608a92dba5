/*
 * Lets a repeated keyed request get its first answer again. A guard puts the request in a
 * thread-local pointer, and the functions here read it from there, so route code need not pass it
 * along; without a guard they do nothing.
 */
#include "gameserver/KeptRequests.h"

#include "gameserver/ApiError.h"
#include "wire/AccountRecords.h"

namespace Quorvane::GameServer {

namespace {

constexpr const char* KeyUsedElsewhere = "Bu istek anahtarı başka bir istekle kullanıldı.";

thread_local const KeyedRequest* CurrentRequest = nullptr;

} // namespace

// Only the address is kept, so the request must outlive the guard. The destructor sets null, not
// an earlier request, so guards must not be nested.
KeyedRequestGuard::KeyedRequestGuard(const KeyedRequest& request) { CurrentRequest = &request; }

KeyedRequestGuard::~KeyedRequestGuard() { CurrentRequest = nullptr; }

const KeyedRequest* CurrentKeyedRequest() { return CurrentRequest; }

std::optional<std::string> KeptAnswerOf(AccountsTransaction& tx) {
    const KeyedRequest* request = CurrentRequest;
    if (request == nullptr) {
        return std::nullopt;
    }
    auto kept = tx.KeptRequest(request->scope, request->key);
    if (!kept) {
        return std::nullopt;
    }
    if (kept->fingerprint != request->fingerprint) {
        throw ApiError(422, KeyUsedElsewhere);
    }
    return std::move(kept->answer);
}

void KeepAnswer(AccountsTransaction& tx, const std::string& answer, int64_t now) {
    if (const KeyedRequest* request = CurrentRequest) {
        tx.KeepRequest(request->scope, request->key, {request->fingerprint, answer}, now);
    }
}

void ThrowIfAnswered(Store& store) {
    if (CurrentRequest == nullptr) {
        return;
    }
    // A miss here is not final: WriteOnce looks again inside the deciding transaction, which
    // catches an answer kept in between.
    auto kept = store.Reading([](StoreTransaction& tx) { return KeptAnswerOf(tx); });
    if (kept) {
        throw KeptAnswer(std::move(*kept));
    }
}

const std::string& OkAnswerText() {
    static const std::string text = Wire::Json::Write(Wire::OkPayload{});
    return text;
}

} // namespace Quorvane::GameServer
