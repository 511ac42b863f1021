/*
 * A notice arrives through HandleCmdSystemNotice or a direct ShowMessage call, which makes the
 * window if needed and hands the text to the _Show coroutine. That coroutine runs the whole
 * sequence by starting tweens and waiting between them, without waiting for the tweens themselves.
 * It runs under one fixed name, so that a newer notice can stop it.
 */
#include "ui/common/UISystemNotice.h"

#include "engine/WaitForSeconds.h"
#include "engine/ui/RectTransform.h"
#include "foundation/OrbUtil.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MsgHandle.h"
#include "services/HandlerMessage.h"
#include "ui/common/WindowFactory.h"

namespace {

engine::Handle<UISystemNotice> sInstance;
constexpr const char* kShowRoutine = "show";

engine::Handle<engine::ui::RectTransform> RectOf(const engine::Handle<engine::ui::Graphic>& graphic) {
    return graphic ? graphic->GetComponent<engine::ui::RectTransform>()
                   : engine::Handle<engine::ui::RectTransform>();
}

} // namespace

engine::Handle<UISystemNotice> UISystemNotice::instance() {
    return sInstance;
}

void UISystemNotice::Awake() {
    sInstance = engine::HandleCast<UISystemNotice>(engine::Handle<engine::Object>(shared_from_this()));
    // Keeps the window, and with it sInstance, through scene loads, so later notices reuse it.
    GetGameObject()->DontDestroyOnLoad();
}

void UISystemNotice::Load() {
    if (!sInstance) {
        WindowFactory::Create<UISystemNotice>(kResource);
    }
}

void UISystemNotice::ShowMessage(std::string_view message) {
    Load();
    if (sInstance) {
        sInstance->ShowMessageThis(message);
    }
}

void UISystemNotice::ShowMessageThis(std::string_view message) {
    // The running notice would otherwise hide the banner in the middle of this one.
    StopCoroutine(kShowRoutine);
    // The text is copied into a string because the coroutine goes on after this call returns, when
    // the caller's view may no longer be valid.
    StartCoroutine(_Show(std::string(message)), kShowRoutine);
}

engine::Routine UISystemNotice::_Show(std::string message) {
    const auto bg = RectOf(BG);
    const auto text = RectOf(消息);
    // The banner's own width is the slide distance, so it starts and ends one full width from its
    // resting place.
    const float width = bg ? bg->GetRect().width : 0.0f;
    if (消息框) {
        消息框->SetActive(true);
    }
    if (消息) {
        // Keeps the previous notice's text from showing while the banner slides in.
        消息->SetText("");
    }
    OrbUtil::UIMoveX(bg, width, 0.0f, 1.0f, 1.0f, kBannerTime, engine::Ease::OutQuart, nullptr);
    co_yield engine::WaitForSeconds(kTextDelay);
    if (消息) {
        消息->SetText(message);
    }
    OrbUtil::UIMoveX(text, kTextOffset, 0.0f, 0.0f, 1.0f, kTextTime, engine::Ease::OutQuart, nullptr);
    co_yield engine::WaitForSeconds(kHoldTime);
    // Starts at 5.25 s and ends at 5.65 s. The text leaves at 5.35 s and takes 0.3 s, so both
    // moves end together, 0.2 s before the box is hidden.
    OrbUtil::UIMoveX(bg, 0.0f, -width, 1.0f, 1.0f, kBannerTime, engine::Ease::InOutQuart, nullptr);
    co_yield engine::WaitForSeconds(kAfterBannerOut);
    OrbUtil::UIMoveX(text, 0.0f, -kTextOffset, 1.0f, 0.0f, kTextTime, engine::Ease::InOutQuart, nullptr);
    co_yield engine::WaitForSeconds(kAfterTextOut);
    if (消息框) {
        消息框->SetActive(false);
    }
}

void UISystemNotice::BindHandlers() {
    MsgHandle::Bind("UISystemNotice.HandleCmdSystemNotice", &UISystemNotice::HandleCmdSystemNotice);
}

void UISystemNotice::HandleCmdSystemNotice(const std::shared_ptr<Msg>& msg) {
    const auto cmd = HandlerMessage<Msgs::CmdSystemNotice>(msg, "UISystemNotice.HandleCmdSystemNotice");
    if (!cmd) {
        return;
    }
    // A notice without text still shows the banner, with an empty message.
    ShowMessage(cmd->systemNotice.value_or(""));
}
