/*
 * Runs the rename dialog from opening to the server's reply, measuring UTF-8 names in UTF-16
 * units. Show fills the field with the present name and passes it to CheckInput, which runs again
 * whenever an edit ends and keeps text, hint and OK button in step. OnOk sends the name and sets
 * mWaiting; HandleResRename clears it and, on success, closes the dialog and renames the player.
 * Show and Hide run their fades under one routine name, so that starting one stops the other.
 */
#include "ui/menus/UIRename.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/messages/AccountMsgs.h"
#include "services/HandlerMessage.h"
#include "services/MyPlayer.h"
#include "ui/common/UIMessageBox.h"

#include <fmt/args.h>
#include <fmt/format.h>

namespace {

engine::Handle<UIRename> sRename;
constexpr const char* kFadeRoutine = "fade";

// The length in bytes of the UTF-8 sequence that starts with `lead`; 1 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) {
        return 4;
    }
    // Bytes from 0xF8 up also get here and count as 1, since no valid sequence starts with them.
    if (lead >= 0xE0) {
        return lead < 0xF0 ? 3 : 1;
    }
    // ASCII and stray continuation bytes (0x80 to 0xBF) both advance by 1.
    return lead >= 0xC0 ? 2 : 1;
}

} // namespace

std::string UIRename::CutToUnits(std::string_view text, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // Limited to the bytes that remain, so a sequence broken off at the end cannot carry `at`
        // past the text. The length is at least 1, so the loop always moves on.
        const std::size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
        // A character of four bytes lies outside the basic plane: a surrogate pair, two units, kept whole.
        const std::size_t need = length == 4 ? 2 : 1;
        // Seven ASCII letters and then an emoji, with maxUnits 8: 7 + 2 = 9 is too many, so the
        // result is the seven letters.
        if (units + need > maxUnits) {
            break;
        }
        units += need;
        at += length;
    }
    return std::string(text.substr(0, at));
}

// Steps through the text just as CutToUnits does, so that a cut text never measures more than its
// limit. "中a😀" has 3 + 1 + 4 bytes and gives 1 + 1 + 2 = 4 units.
std::size_t UIRename::Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return units;
}

engine::Handle<UIRename> UIRename::instance() {
    return sRename;
}

void UIRename::Awake() {
    sRename = GetComponent<UIRename>();
    // The hint's format is kept in mRemainCharLocalize, so after a change of language this has to
    // be called again.
    OnRemainCharLocalize();
}

void UIRename::Start() {
    // The scene has bound the references by now.
    if (输入框) {
        const auto self = GetComponent<UIRename>();
        // The listener holds a handle instead of `this` and tests it, because the input field
        // keeps the listener and could call it after the dialog is gone.
        输入框->onEndEdit.AddListener([self](const std::string& text) {
            if (self) {
                self->CheckInput(text);
            }
        });
    }
}

void UIRename::OnRemainCharLocalize() {
    mRemainCharLocalize = ScriptLocalization::改名::还可以输入的字符();
}

void UIRename::CheckInput(const std::string& text) {
    std::string kept = text;
    if (Utf16Length(kept) > kMaxUnits) {
        kept = CutToUnits(kept, kMaxUnits);
        if (输入框) {
            输入框->SetText(kept);
        }
    }
    // Measured again because a cut can end below the limit: a name cut to 7 units leaves 1 in the
    // hint.
    const std::size_t length = Utf16Length(kept);
    if (输入提示) {
        fmt::dynamic_format_arg_store<fmt::format_context> args;
        // After the cut the length is at most kMaxUnits, so the difference runs from 0 to 8; "abc"
        // gives 5.
        args.push_back(static_cast<int>(kMaxUnits) - static_cast<int>(length));
        // The format is localized text known only at run time; a faulty placeholder makes vformat
        // throw, and the raw text is shown instead.
        try {
            输入提示->SetText(fmt::vformat(mRemainCharLocalize, args));
        } catch (const fmt::format_error&) {
            输入提示->SetText(mRemainCharLocalize);
        }
    }
    if (确定) {
        确定->SetInteractable(!kept.empty());
    }
}

void UIRename::Show() {
    // A window that is still fading out is active too, so Show does nothing until that fade has
    // switched it off.
    if (!界面 || 界面->IsActiveSelf()) {
        return;
    }
    StopCoroutine(kFadeRoutine);
    // mWaiting is left alone: a rename sent before the dialog was closed still blocks OK until its
    // reply arrives.
    mClosing = false;
    界面->SetActive(true);
    const auto& player = MyPlayer::instance();
    if (输入框) {
        输入框->SetText(player ? player->playerName() : std::string());
    }
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeTime, nullptr), kFadeRoutine);
    // Checked at once, so that hint and button fit the filled-in name before the first edit ends.
    CheckInput(输入框 ? 输入框->GetText() : std::string());
}

void UIRename::Hide() {
    if (!界面 || !界面->IsActiveSelf()) {
        return;
    }
    // The window stays active during the fade, so its OK button could still be pressed; this flag
    // makes OnOk ignore it.
    mClosing = true;
    StopCoroutine(kFadeRoutine);
    const auto window = 界面;
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeTime,
                                          [window] {
                                              if (window) {
                                                  window->SetActive(false);
                                              }
                                          }),
                   kFadeRoutine);
}

void UIRename::OnCancle() {
    Hide();
}

void UIRename::OnOk() {
    const std::string text = 输入框 ? 输入框->GetText() : std::string();
    if (text.empty() || mWaiting || mClosing) {
        return; // one rename until the server answers, none while the dialog closes
    }
    mWaiting = true;
    NetworkClient::Send(std::make_shared<Msgs::ReqRename>(text));
}

void UIRename::HandleResRename(const std::shared_ptr<Msg>& msg) {
    const auto res = HandlerMessage<Msgs::ResRename>(msg, "UIRename.HandleResRename");
    if (!res) {
        return;
    }
    const auto window = instance();
    // The reply may come when the dialog no longer exists. Clearing the flag before looking at the
    // result lets the player try again after a refusal.
    if (window) {
        window->mWaiting = false;
    }
    if (res->errorNo == Msgs::ResRename::ErrorNo::成功) {
        if (window) {
            window->Hide();
        }
        // The name is taken from the reply, not from the field, which may have been edited since;
        // this works without a dialog as well.
        if (const auto& player = MyPlayer::instance()) {
            player->Rename(res->name.value_or(""));
        }
        return;
    }
    UIMessageBox::ShowOk(ScriptLocalization::改名::修改名称失败(),
                         NameOfEnum(Msgs::ResRename::kErrorNoNames, res->errorNo), kFadeTime, nullptr);
}

void UIRename::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(输入框);
    visit(输入提示);
    visit(确定);
}
