/*
 * Shows the player's password cards as a number and a bar, and plays newly won cards as icons
 * flying into them. The message handlers are static and only store the gain in sIsAdd, sAddNumber
 * and s起点, so a result can arrive while no card display exists. Refresh later takes the stored
 * gain once and starts ShowGetFly. While the effect runs, its callback drives the number;
 * afterwards Refresh writes the player's real count again.
 */
#include "ui/menus/UIPasswordCard.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/MsgHandle.h"
#include "services/HandlerMessage.h"
#include "services/MyPlayer.h"

#include <algorithm>
#include <cmath>

bool UIPasswordCard::sIsAdd = false;
int UIPasswordCard::sAddNumber = 0;
std::string UIPasswordCard::s起点;

namespace {

constexpr int kMinIcons = 8;

engine::Handle<UIPasswordCard> sInstance;

// Moves a start position under the fly effect where it stands on the canvas.
void MoveUnder(const engine::Handle<engine::ui::RectTransform>& point,
               const engine::Handle<UIGetItemFly>& fly) {
    const auto flyRect = fly ? fly->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!point || !flyRect) {
        return;
    }
    // Both places are read before the parent changes, because SetParent with false keeps the local
    // values and so can move the point on the canvas.
    const engine::Vector2 centre = point->GetCanvasRect().Center();
    const engine::Rect area = flyRect->GetCanvasRect();
    point->GetGameObject()->SetParent(fly->GetGameObject(), false);
    // Anchored to the lower-left corner, the point's position counts from the effect's own corner:
    // a centre at (500, 300) over an area starting at (400, 250) becomes (100, 50).
    point->SetAnchors({0, 0}, {0, 0});
    point->SetAnchoredPosition({centre.x - area.x, centre.y - area.y});
}

float Fraction(double held, int cap) {
    // 30 of 40 fills 0.75 of the bar and 50 of 40 fills it fully. A cap of zero or less gives an
    // empty bar and avoids the division.
    return cap > 0 ? std::clamp(static_cast<float>(held / cap), 0.0f, 1.0f) : 0.0f;
}

void NoteGain(int cards, const char* start) {
    // Replaces the gain stored before. Zero cards leave sIsAdd false, so no effect starts.
    UIPasswordCard::sAddNumber = cards;
    UIPasswordCard::sIsAdd = cards > 0;
    UIPasswordCard::s起点 = start;
}

} // namespace

engine::Handle<UIPasswordCard> UIPasswordCard::instance() {
    return sInstance;
}

void UIPasswordCard::Awake() {
    sInstance = GetComponent<UIPasswordCard>();
    MoveUnder(快速游戏, 获取密码卡);
    MoveUnder(排位赛, 获取密码卡);
    MoveUnder(新手引导, 获取密码卡);
}

void UIPasswordCard::BindHandlers() {
    MsgHandle::Bind("UIPasswordCard.HandleCmdGVGResult", &UIPasswordCard::HandleCmdGVGResult);
    MsgHandle::Bind("UIPasswordCard.HandleResGuideCombatFinish", &UIPasswordCard::HandleResGuideCombatFinish);
}

void UIPasswordCard::HandleCmdGVGResult(const std::shared_ptr<Msg>& msg) {
    const auto cmd = HandlerMessage<Msgs::CmdGVGResult>(msg, "UIPasswordCard.HandleCmdGVGResult");
    if (!cmd) {
        return;
    }
    if (!cmd->result) {
        Util::LogError("UIPasswordCard.HandleCmdGVGResult: 没有比赛结果");
        return;
    }
    NoteGain(cmd->result->totalPDNum, "快速游戏");
}

void UIPasswordCard::HandleResGuideCombatFinish(const std::shared_ptr<Msg>& msg) {
    if (const auto res =
            HandlerMessage<Msgs::ResGuideCombatFinish>(msg, "UIPasswordCard.HandleResGuideCombatFinish")) {
        NoteGain(res->totalPDNum, "新手引导");
    }
}

engine::Handle<engine::ui::RectTransform> UIPasswordCard::StartOf(const std::string& name) const {
    // These names must match the ones the handlers pass to NoteGain. Any other name gives a null
    // handle, which Refresh logs before it starts the effect from (0, 0).
    if (name == "快速游戏") {
        return 快速游戏;
    }
    if (name == "排位赛") {
        return 排位赛;
    }
    if (name == "新手引导") {
        return 新手引导;
    }
    return nullptr;
}

void UIPasswordCard::Refresh() {
    const bool running = 获取密码卡 && 获取密码卡->正在进行中;
    if (sIsAdd && !running) {
        // Cleared before the effect starts, so that the next Refresh does not play the same gain
        // again. A gain that arrives during a running effect stays stored until it ends.
        sIsAdd = false;
        const auto start = StartOf(s起点);
        if (!start) {
            Util::LogError("UIPasswordCard: 没有起点 " + s起点);
        }
        const engine::Vector2 at = start ? start->GetAnchoredPosition() : engine::Vector2{};
        ShowGetFly(MyPlayer::instance()->passwordCard() - sAddNumber, sAddNumber, at);
    }
    const auto& player = MyPlayer::instance();
    if (!player) {
        return;
    }
    const int cap = player->maxPasswordCard();
    // Asked again and not taken from `running`, since ShowGetFly may have just started the effect;
    // writing the full count now would spoil the counting up.
    if (!(获取密码卡 && 获取密码卡->正在进行中)) {
        ShowCount(player->passwordCard(), cap);
    }
    if (密码卡总量) {
        密码卡总量->SetText(std::to_string(cap));
    }
}

void UIPasswordCard::ShowCount(double value, int cap) {
    if (密码卡) {
        // The running value can be fractional and is rounded up, so 21.5 shows as 22.
        密码卡->SetText(std::to_string(static_cast<long long>(std::ceil(value))));
    }
    if (密码卡进度条) {
        密码卡进度条->SetValue(Fraction(value, cap));
    }
}

bool UIPasswordCard::ShowGetFly(int 开始数量, int 增加的数量, engine::Vector2 开始位置) {
    const int cap = MyPlayer::instance()->maxPasswordCard();
    // One unit per 5 cards, rounded up (12 cards give 3), goes into the icon count, which is at
    // least 8.
    const int icons = std::max(kMinIcons, OrbUtil::GetFlyImageNum((增加的数量 + 4) / 5));
    ShowCount(开始数量, cap);
    if (!获取密码卡) {
        return false;
    }
    // 12 cards over 8 icons add 1.5 per callback: from 20 the value goes 21.5, 23 and so on to 32.
    // The cap at `last` keeps rounding errors from passing the final count.
    const double step = static_cast<double>(增加的数量) / icons;
    const double last = static_cast<double>(开始数量) + 增加的数量;
    // Shared with the callback, because the value must outlive this call and carry over from one
    // step to the next.
    auto value = std::make_shared<double>(开始数量);
    const auto self = GetComponent<UIPasswordCard>();
    const bool flies = 获取密码卡->Show("", icons, 开始位置, [self, value, step, last, cap] {
        *value = std::min(*value + step, last);
        if (self) {
            self->ShowCount(*value, cap);
        }
    });
    获取密码卡->ShowAddNum(增加的数量, 开始位置);
    return flies;
}

void UIPasswordCard::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(密码卡);
    visit(密码卡总量);
    visit(密码卡进度条);
    visit(获取密码卡);
    visit(快速游戏);
    visit(排位赛);
    visit(新手引导);
}
