/*
 * Sorts one slot into one of four looks, and a tap on it into a hint, a request or a confirm box.
 * Refresh and OnClick each look the slot up anew by 索引 in the shared sequence data and test it in
 * the same order: closed, empty, waiting, countdown at zero, countdown running. A tap changes no
 * look itself; it sends a request once Seq::BeginRequest agrees, and a later Refresh shows
 * whatever the data then holds.
 */
#include "ui/menus/UIPlayerMagicBox.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "net/NetworkClient.h"
#include "net/messages/MailTaskMsgs.h"
#include "services/MyPlayer.h"
#include "services/PlayerMagicBoxSequenceData.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIMessageTip.h"
#include "ui/menus/UIDiamondExchangeGameCurrency.h"
#include "ui/menus/UIItemIcon.h"

#include <fmt/format.h>

#include <string>

namespace {

using Seq = PlayerMagicBoxSequenceData;

// Refresh runs every frame, so SetActive is called only when the state really changes.
void Show(const engine::Handle<engine::GameObject>& look, bool shown) {
    if (look && look->IsActiveSelf() != shown) {
        look->SetActive(shown);
    }
}

void SetText(const engine::Handle<engine::ui::Text>& text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

// Looked up only when the box changes: a box missing from the icons warns once, not every frame.
void SetIcon(const engine::Handle<engine::ui::Image>& image, int id, int& shownId) {
    // Each look has its own image and its own entry of mIconIds as shownId, so a box that goes
    // from queued to unlocking is looked up once more for the second image.
    if (image && shownId != id) {
        shownId = id;
        image->SetSprite(UIItemIcon::GetIcon(id));
        image->SetColor(UIItemIcon::GetIconColor(id));
    }
}

std::string Time(int seconds) {
    return OrbUtil::FormatTime(static_cast<float>(seconds));
}

} // namespace

void UIPlayerMagicBox::Awake() {
    // Read once: a sibling inserted before this widget in the scene shifts it to another slot, and
    // a later reordering is not followed.
    索引 = static_cast<int>(GetGameObject()->GetSiblingIndex());
}

void UIPlayerMagicBox::Refresh() {
    const auto& slots = Seq::slotInfos();
    // With more widgets than slots the surplus ones get no slot, so all four flags below are false
    // and every look is hidden.
    const bool has = 索引 >= 0 && 索引 < static_cast<int>(slots.size());
    const Seq::SlotInfo* slot = has ? &slots[static_cast<std::size_t>(索引)] : nullptr;
    const Seq::BoxInfo* box = slot != nullptr && slot->boxInfo ? &*slot->boxInfo : nullptr;
    // At most one of the four flags is true. Closed wins even if the slot holds a box, and an open
    // slot without a box sets none.
    const bool closed = slot != nullptr && !slot->enable();
    const bool queued = !closed && box != nullptr && !box->unlocking();
    // Only exactly 0 seconds counts as ready; with 1 second left the box is still running.
    const bool ready = !closed && box != nullptr && !queued && box->unlockResidueSeconds() == 0;
    const bool running = !closed && box != nullptr && !queued && !ready;
    Show(未解锁槽, closed);
    Show(待解锁, queued);
    Show(解锁完毕, ready);
    Show(正在解锁, running);
    if (closed) {
        SetText(解锁槽等级, std::to_string(slot->enableLevel));
    } else if (queued) {
        SetIcon(待解锁宝箱图标, box->id, mIconIds[0]);
        SetText(待解锁时间, Time(box->unlockNeedSeconds));
        SetText(待解锁密码卡数量, std::to_string(box->openCostPasswordCardNumber));
    } else if (ready) {
        SetIcon(解锁完毕宝箱图标, box->id, mIconIds[1]);
        SetText(解锁密码卡数量, std::to_string(box->openCostPasswordCardNumber));
    } else if (running) {
        SetIcon(正在解锁宝箱图标, box->id, mIconIds[2]);
        SetText(正在解锁剩余时间, Time(box->unlockResidueSeconds()));
        SetText(正在解锁打开花费钻石, std::to_string(box->unlockCostDiamond()));
        SetText(正在解锁密码卡数量, std::to_string(box->openCostPasswordCardNumber));
    }
}

void UIPlayerMagicBox::OnClick() {
    const auto& slots = Seq::slotInfos();
    // The same bounds as in Refresh, needed because the button can belong to a widget without a
    // slot.
    if (索引 < 0 || 索引 >= static_cast<int>(slots.size())) {
        return;
    }
    const Seq::SlotInfo& slot = slots[static_cast<std::size_t>(索引)];
    if (!slot.enable()) {
        UIMessageTip::ShowMessage(fmt::format("{0}级解锁密码槽", slot.enableLevel));
        return;
    }
    if (!slot.boxInfo) {
        return;
    }
    const Seq::BoxInfo& box = *slot.boxInfo;
    const auto& player = MyPlayer::instance();
    if (!box.unlocking()) {
        UIMessageTip::ShowMessage("正在排队等待解锁中");
    } else if (box.unlockResidueSeconds() == 0) {
        // Equality is enough: a box that costs 5 cards opens with 5 and is refused with 4.
        // BeginRequest comes last in the chain, so a refused tap does not start a request.
        if (player->passwordCard() < box.openCostPasswordCardNumber) {
            UIMessageTip::ShowMessage("密码卡不足");
        } else if (Seq::BeginRequest("ReqOpenMagicBox")) {
            NetworkClient::Send(std::make_shared<Msgs::ReqOpenMagicBox>(索引));
        }
    } else {
        const int price = box.unlockCostDiamond();
        if (player->diamond() < price) {
            UINoEnoughDiamond::NoEnoughDiamond(nullptr, nullptr);
            return;
        }
        // The text keeps the price of the moment of the tap, while Refresh goes on updating the
        // one on the widget; the request carries no price.
        UIMessageBox::ShowYesNo(
            "立即解锁", fmt::format("是否花费<color=#00ABFFFF>{0}</color>钻石立即解锁？", price),
            kConfirmFadeTime,
            [] {
                // Asked on confirmation, not when the box opens, so declining leaves no request
                // begun. The lambda captures nothing and so does not depend on this widget still
                // existing.
                if (Seq::BeginRequest("ReqUnlockMagicBox")) {
                    NetworkClient::Send(std::make_shared<Msgs::ReqUnlockMagicBox>());
                }
            },
            nullptr);
    }
}

// Lists the handles only; 索引 and mIconIds are plain values set by the code, so they stay out.
void UIPlayerMagicBox::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(未解锁槽);
    visit(解锁槽等级);
    visit(待解锁);
    visit(待解锁宝箱图标);
    visit(待解锁时间);
    visit(待解锁密码卡数量);
    visit(正在解锁);
    visit(正在解锁宝箱图标);
    visit(正在解锁剩余时间);
    visit(正在解锁打开花费钻石);
    visit(正在解锁密码卡数量);
    visit(解锁完毕);
    visit(解锁完毕宝箱图标);
    visit(解锁密码卡数量);
}
