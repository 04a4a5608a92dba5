/*
 * Runs the recovery as a small state machine. Submit never moves the step: it checks the typed
 * texts and names the request to send, and the step changes when the caller reports the server's
 * success through CodeSent, CodeVerified or PasswordChanged. GoTo drops the previous note on every
 * change, which is why those three set theirs after calling it.
 */
#include "presentation/PasswordRecovery.h"

#include "foundation/Text.h"
#include "presentation/AppFlow.h"

#include <utility>

namespace Quorvane::Presentation {

using Kind = PasswordRecovery::Submission::Kind;

PasswordRecovery::Submission PasswordRecovery::Submit(const std::string& typed, const std::string& typedAgain) {
    switch (_step) {
    case Step::Account: {
        std::string account = Foundation::TrimUnicode(typed);
        if (account.empty()) {
            return {Kind::Refused, AccountMissingText};
        }
        // Copied, because the next line moves the local away; Account() therefore holds the
        // trimmed name before the code is sent.
        _account = account;
        return {Kind::SendCode, std::move(account)};
    }
    case Step::Code: {
        // An expired countdown does not stop the request: the server has the last word.
        std::string code = Foundation::TrimUnicode(typed);
        if (code.empty()) {
            return {Kind::Refused, CodeMissingText};
        }
        return {Kind::VerifyCode, std::move(code)};
    }
    case Step::Password:
        // Passwords are compared and sent untrimmed, unlike the account and the code, so a space
        // counts.
        if (typed != typedAgain) {
            return {Kind::Refused, std::string(AppFlow::PasswordsDifferText)};
        }
        return {Kind::ChangePassword, typed};
    case Step::None: break;
    }
    return {Kind::Refused, ""};
}

void PasswordRecovery::CodeSent() {
    _secondsLeft = CodeSeconds;
    GoTo(Step::Code);
    _info = CodeSentInfo;
}

void PasswordRecovery::CodeVerified(std::string token) {
    _token = std::move(token);
    GoTo(Step::Password);
    _info = CodeVerifiedInfo;
}

void PasswordRecovery::PasswordChanged() {
    GoTo(Step::None);
    _info = PasswordChangedInfo;
}

void PasswordRecovery::Advance(float seconds) {
    if (_step == Step::Code && _secondsLeft > 0) {
        _secondsLeft -= seconds;
    }
}

void PasswordRecovery::GoTo(Step step) {
    _step = step;
    _info.reset();
    if (step == Step::None) {
        _token.clear();
        _account.clear();
    }
}

} // namespace Quorvane::Presentation
