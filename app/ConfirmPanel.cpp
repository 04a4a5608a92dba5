/*
 * Builds the confirmation dialog once and keeps the action that waits on it. OnayIste fills in the
 * texts, stores the action and shows the dialog; the confirming button closes it and runs the
 * action, while the cancel button and Back close it and drop the action.
 */
#include "app/ConfirmPanel.h"

#include "app/ScreenBuilders.h"

namespace Quorvane::App {

using Host::TextAlign;

void ConfirmPanel::Build(Element& parent) {
    const ModalParts modal = BuildModal("ConfirmScreen", parent, 0.78f, 0.18f, 760, UiTheme::Accent, 12);
    Element& title = SizedLabel("Title", modal.Card, "", 40, UiTheme::Ink, TextAlign::MiddleCenter, 56);
    _confirmTitle = &LabelOf(title);
    _confirmTitle->Weight = Host::FontWeight::Bold;
    _confirmBody = &LabelOf(SizedLabel("Body", modal.Card, "", 30, UiTheme::InkSoft, TextAlign::MiddleCenter, 110));

    Element& buttons = UiKit::Rect("Buttons", modal.Card);
    UiKit::FixedHeight(buttons, 96);
    UiKit::Row(buttons, 16, {}, TextAlign::MiddleCenter);
    Element& cancel = UiKit::SecondaryButton("Cancel", buttons, "İPTAL", [this] { OnayiKapat(); });
    UiKit::FixedSize(cancel, 300, 96);
    NoWrap(cancel);
    Element& ok = UiKit::PrimaryButton("Ok", buttons, BuyText, [this] {
        // The action is moved out first because OnayiKapat clears `_confirmAction`. It runs after
        // the closing, so an action that asks a new question with OnayIste leaves that question
        // open.
        const std::function<void()> action = std::move(_confirmAction);
        OnayiKapat();
        if (action) {
            action();
        }
    });
    UiKit::FixedSize(ok, 300, 96);
    NoWrap(ok);
    _confirmOk = &ok;
    _confirmOkLabel = &CaptionOf(ok);
    _confirmPanel = &modal.Root;
}

void ConfirmPanel::OnayIste(const std::string& baslik, const std::string& metin, std::function<void()> eylem,
                            const std::string& onay) {
    if (_confirmPanel == nullptr) {
        if (eylem) {
            eylem();
        }
        return;
    }
    _confirmTitle->Text = baslik;
    _confirmBody->Text = metin;
    _confirmOkLabel->Text = onay;
    _confirmAction = std::move(eylem);
    _confirmPanel->SetActive(true);
    _confirmPanel->SetAsLastSibling();
}

// Returns whether there was an open question to close.
bool ConfirmPanel::Back() {
    if (!IsOpen()) {
        return false;
    }
    OnayiKapat();
    return true;
}

// Dropping the action also lets go of whatever it captured.
void ConfirmPanel::OnayiKapat() {
    _confirmAction = nullptr;
    _confirmPanel->SetActive(false);
}

} // namespace Quorvane::App
