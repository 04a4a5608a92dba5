#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Quorvane::Presentation {

// Password recovery with a code sent by e-mail: the account step, the code step with its
// countdown and the new-password step. It holds no interface, starts no server call and reads no
// clock: the title screen passes it the typed texts, the server's answers and the frame time, sends
// the request a submission names and shows the step, the countdown and the note it keeps.
class PasswordRecovery {
public:
    static constexpr float CodeSeconds = 300;

    static constexpr const char* AccountMissingText = "Kullanıcı adını ya da e-postanı yaz.";
    static constexpr const char* CodeMissingText = "Kodu yaz.";
    static constexpr const char* CodeSentInfo = "Hesap kayıtlıysa koda posta gitti. Spam klasörünü de kontrol et.";
    static constexpr const char* CodeVerifiedInfo = "Kod doğrulandı. Yeni şifreni belirle.";
    static constexpr const char* PasswordChangedInfo = "Şifren değişti. Yeni şifrenle giriş yap.";

    enum class Step : int32_t { None = 0, Account = 1, Code = 2, Password = 3 };

    // What a submission asks for: a refusal of the typed texts (Text is the message), or the
    // server request of the step with the text it sends (the account, the code, the new password).
    struct Submission {
        enum class Kind : int32_t { Refused, SendCode, VerifyCode, ChangePassword };
        Kind What;
        std::string Text;
    };

    Step CurrentStep() const { return _step; }
    bool Active() const { return _step != Step::None; }
    float SecondsLeft() const { return _secondsLeft; }
    // The account the code was asked for; empty before.
    const std::string& Account() const { return _account; }
    // The token the verified code gave; empty before.
    const std::string& Token() const { return _token; }
    // The neutral note under the fields; it outlives the recovery's end, so the sign-in panel
    // still says that the password changed.
    const std::optional<std::string>& Info() const { return _info; }

    // The forgotten-password button: starts over at the account step.
    void Begin() { GoTo(Step::Account); }
    // Back to sign-in, forgetting the account and the token.
    void Cancel() { GoTo(Step::None); }
    // The submit button on the current step: `typed` is the step's field (account, code or new
    // password), `typedAgain` the repeated password.
    Submission Submit(const std::string& typed, const std::string& typedAgain);

    // The server's successful answers; a refusal leaves the step as it is.
    void CodeSent();
    void CodeVerified(std::string token);
    void PasswordChanged();

    // Frame step: the code step's countdown.
    void Advance(float seconds);

private:
    void GoTo(Step step);

    Step _step = Step::None;
    std::string _account;
    std::string _token;
    float _secondsLeft = 0;
    std::optional<std::string> _info;
};

} // namespace Quorvane::Presentation
