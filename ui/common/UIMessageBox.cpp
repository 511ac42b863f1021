/*
 * Drives one message box per scene through static calls that find or create it and pass on to the
 * matching member form. Each form runs Begin, stores its callbacks, shows its buttons and starts
 * the fade-in. A press goes through Press, which starts the fade-out before it runs the callback.
 * Both fades run under one routine name, so a new show or hide can stop whichever is in progress.
 */
#include "ui/common/UIMessageBox.h"

#include "foundation/OrbUtil.h"
#include "foundation/ScriptLocalization.h"
#include "ui/common/WindowFactory.h"

#include <string>

namespace {

engine::Handle<UIMessageBox> sInstance;
constexpr const char* kFadeRoutine = "fade";

void SetShown(const engine::Handle<engine::ui::Button>& button, bool shown) {
    if (button) {
        button->GetGameObject()->SetActive(shown);
    }
}

void SetCaption(const engine::Handle<engine::ui::Text>& caption, std::string text) {
    if (caption) {
        caption->SetText(std::move(text));
    }
}

} // namespace

engine::Handle<UIMessageBox> UIMessageBox::instance() {
    return sInstance;
}

// Create's result is not used: sInstance is set by the new box's Awake, which therefore has to run
// within Create. If no box comes of it, the handle stays empty and the static show calls do
// nothing.
engine::Handle<UIMessageBox> UIMessageBox::Obtain() {
    if (!sInstance) {
        WindowFactory::Create<UIMessageBox>(kResource);
    }
    return sInstance;
}

void UIMessageBox::ShowMessage(std::string_view title, std::string_view message, float fadeTime) {
    if (const auto box = Obtain()) {
        box->ShowMessageThis(title, message, fadeTime);
    }
}

void UIMessageBox::ShowOk(std::string_view title, std::string_view message, float fadeTime, Callback OnOk) {
    if (const auto box = Obtain()) {
        box->ShowOkThis(title, message, fadeTime, std::move(OnOk));
    }
}

void UIMessageBox::ShowYesNo(std::string_view title, std::string_view message, float fadeTime, Callback OnYes,
                             Callback OnNo) {
    if (const auto box = Obtain()) {
        box->ShowYesNoThis(title, message, fadeTime, std::move(OnYes), std::move(OnNo));
    }
}

void UIMessageBox::ShowOkCancel(std::string_view title, std::string_view message, float fadeTime,
                                Callback OnOk, Callback OnCancel) {
    if (const auto box = Obtain()) {
        box->ShowOkCancelThis(title, message, fadeTime, std::move(OnOk), std::move(OnCancel));
    }
}

void UIMessageBox::Hide() {
    // Reads sInstance rather than calling Obtain, so hiding does not create a box only to close
    // it.
    if (sInstance) {
        sInstance->HideThis();
    }
}

void UIMessageBox::Awake() {
    sInstance = engine::HandleCast<UIMessageBox>(engine::Handle<engine::Object>(shared_from_this()));
    // Each button is optional; a template that leaves one out simply gets no listener for it.
    if (确定) {
        确定->onClick.AddListener([this] { OnOk(); });
    }
    if (是) {
        是->onClick.AddListener([this] { OnYes(); });
    }
    if (否) {
        否->onClick.AddListener([this] { OnNo(); });
    }
}

void UIMessageBox::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(消息框);
    visit(标题);
    visit(消息);
    visit(确定);
    visit(确定Text);
    visit(是);
    visit(是Text);
    visit(否);
    visit(否Text);
}

void UIMessageBox::Begin(std::string_view title, std::string_view message, float fadeTime) {
    // A fade-out still running from the last box would otherwise hide this one when it ends.
    StopCoroutine(kFadeRoutine);
    // Lets presses through again; HideThis had set this flag if the last box was closing.
    mClosing = false;
    if (消息框) {
        消息框->SetActive(true);
    }
    if (标题) {
        标题->SetText(std::string(title));
    }
    if (消息) {
        消息->SetText(std::string(message));
    }
    // Kept for the fade-out too, so a box closes at the speed it was opened with.
    mFadeTime = fadeTime;
    // All three are hidden here so that no button of the previous form remains; each form then
    // shows just its own.
    SetShown(确定, false);
    SetShown(是, false);
    SetShown(否, false);
}

void UIMessageBox::FadeIn() {
    StartCoroutine(OrbUtil::FadeInWindow(消息框, mFadeTime, nullptr), kFadeRoutine);
}

// With no button to press, this form stays up until Hide or another show.
void UIMessageBox::ShowMessageThis(std::string_view title, std::string_view message, float fadeTime) {
    Begin(title, message, fadeTime);
    FadeIn();
}

void UIMessageBox::ShowOkThis(std::string_view title, std::string_view message, float fadeTime,
                              Callback OnOk) {
    Begin(title, message, fadeTime);
    // Only mOk is replaced. Callbacks left in mYes and mNo from an earlier box stay stored, but
    // their buttons are hidden.
    mOk = std::move(OnOk);
    SetShown(确定, true);
    SetCaption(确定Text, ScriptLocalization::消息框::确定());
    FadeIn();
}

void UIMessageBox::ShowYesNoThis(std::string_view title, std::string_view message, float fadeTime,
                                 Callback OnYes, Callback OnNo) {
    Begin(title, message, fadeTime);
    mYes = std::move(OnYes);
    mNo = std::move(OnNo);
    SetShown(是, true);
    SetCaption(是Text, ScriptLocalization::消息框::是());
    SetShown(否, true);
    SetCaption(否Text, ScriptLocalization::消息框::否());
    FadeIn();
}

void UIMessageBox::ShowOkCancelThis(std::string_view title, std::string_view message, float fadeTime,
                                    Callback OnOk, Callback OnCancel) {
    // The two-button form is reused, so the OK callback is stored in mYes and runs through OnYes,
    // not through mOk and OnOk. The captions must be set after this call, which writes the yes and
    // no texts itself.
    ShowYesNoThis(title, message, fadeTime, std::move(OnOk), std::move(OnCancel));
    SetCaption(是Text, ScriptLocalization::消息框::确定());
    SetCaption(否Text, ScriptLocalization::消息框::取消());
}

void UIMessageBox::HideThis() {
    // A box that is already hidden is left alone, so mClosing is not set and no fade starts.
    if (!消息框 || !消息框->IsActiveSelf()) {
        return;
    }
    mClosing = true;
    // Stops a fade-in that may still be running, so the two fades do not work against each other.
    // A second hide during the fade-out starts that fade anew.
    StopCoroutine(kFadeRoutine);
    auto root = 消息框;
    StartCoroutine(OrbUtil::FadeOutWindow(消息框, mFadeTime,
                                          [root] {
                                              // The object may be destroyed before the fade ends,
                                              // so the captured handle is tested first.
                                              if (root) {
                                                  root->SetActive(false);
                                              }
                                          }),
                   kFadeRoutine);
}

// A button without a callback still closes the box. Presses are refused from the start of the
// fade-out until the next Begin, as the buttons stay active while the box fades.
void UIMessageBox::Press(const Callback& callback) {
    if (mClosing) {
        return;
    }
    // The callback is copied: it may show a new box, which replaces the stored callbacks.
    const Callback call = callback;
    // Hiding comes before the call. If the callback shows a new box, its Begin stops this fade-out
    // and clears mClosing; in the reverse order, HideThis would close the box just opened.
    HideThis();
    if (call) {
        call();
    }
}

void UIMessageBox::OnOk() {
    Press(mOk);
}

void UIMessageBox::OnYes() {
    Press(mYes);
}

void UIMessageBox::OnNo() {
    Press(mNo);
}
