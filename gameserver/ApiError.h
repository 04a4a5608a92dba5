#pragma once

#include <stdexcept>
#include <string>

namespace Quorvane::GameServer {

// A refusal of a request: the HTTP status and the short Turkish sentence the client shows as it
// stands. Thrown inside a store transaction it also rolls back every change made so far, so a
// request either happens whole or not at all.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const std::string& text) : std::runtime_error(text), _status(status) {}
    int Status() const { return _status; }

private:
    int _status;
};

// The texts shared by several routes; texts used by one route stay next to it.
namespace Texts {
inline constexpr const char* BadRequest = "İstek okunamadı.";
inline constexpr const char* BodyTooLarge = "İstek çok büyük.";
inline constexpr const char* NotSignedIn = "Önce giriş yapmalısın.";
inline constexpr const char* NotFound = "Bulunamadı.";
inline constexpr const char* MethodNotAllowed = "Bu işlem bu adreste yapılamaz.";
inline constexpr const char* TooManyRequests = "Çok fazla istek gönderildi. Biraz bekle.";
inline constexpr const char* InternalError = "Sunucuda bir hata oluştu.";
inline constexpr const char* ServerBusy = "Sunucu şu anda çok yoğun. Biraz sonra yeniden dene.";
inline constexpr const char* NotEnoughCredits = "Yetersiz elmas.";
inline constexpr const char* TeamIncomplete = "Önce takımını kur.";
} // namespace Texts

} // namespace Quorvane::GameServer
