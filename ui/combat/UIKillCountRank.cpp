/*
 * Shows the game mode's kill ranking in a fixed set of rows cloned from a template in Awake.
 * Update polls the ranking, switches on as many rows as there are entries, and has each of those
 * fill itself through SetInfo; no copy of the ranking is kept. Whether the panel is collapsed is
 * held in GameSettings: Awake and OnClickShenSuo read it, Suo and Shen write it and apply the
 * matching look.
 */
#include "ui/combat/UIKillCountRank.h"

#include "client/MyGamePlayer.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/PlayerRTData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameSettings.h"
#include "net/lockstep/MyGameMode.h"
#include "ui/combat/UICombat.h"

#include <algorithm>
#include <string>

namespace {

engine::Handle<UIKillCountRank> sInstance;

// Null both without a holder and when the holder has no mode, so callers need one test.
CSRef<GameMode> RunningMode() {
    const auto holder = MyGameMode::instance();
    return holder ? holder->gameMode() : nullptr;
}

void SetHeight(const engine::Handle<engine::ui::RectTransform>& rect, float height) {
    if (rect) {
        rect->SetSizeDelta({rect->GetSizeDelta().x, height});
    }
}

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

} // namespace

UIKillCountRankItem::~UIKillCountRankItem() = default;

void UIKillCountRankItem::SetInfo(int rank) {
    const auto mode = RunningMode();
    // Ranks count from 1: rank 3 reads index 2. A rank out of range, or a player without a record,
    // leaves the row's old content in place.
    if (!mode || rank < 1 || rank > static_cast<int>(mode->killCountRank().size())) {
        return;
    }
    const auto& player = mode->killCountRank()[static_cast<std::size_t>(rank - 1)];
    const auto record = mode->GetPlayerRTData(player);
    if (!record) {
        return;
    }
    if (名次) {
        名次->SetText(std::to_string(rank));
        if (const auto panel = UIKillCountRank::instance()) {
            名次->SetColor(panel->RankColor(rank));
        }
    }
    if (击杀数量) {
        击杀数量->SetText(std::to_string(record->killCount));
    }
    if (名字) {
        // A name from outside: its tags or line breaks must not take effect in the row.
        名字->SetPlainText(record->playerName);
        const auto me = MyGamePlayer::instance();
        if (me && me->gamePlayer()) {
            const auto combat = UICombat::instance();
            // Sides are told apart by camp id, relative to the local player; a null entry counts
            // as an enemy.
            const bool ally = player && player->campId() == me->gamePlayer()->campId();
            engine::Color color = ally ? (combat ? combat->我方颜色 : UICombat::kAllyColor)
                                       : (combat ? combat->敌方颜色 : UICombat::kEnemyColor);
            // Replaces the alpha of whichever colour was chosen, giving about 0.78.
            color.a = 200.0f / 255.0f;
            名字->SetColor(color);
        }
    }
}

void UIKillCountRankItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(名次);
    visit(击杀数量);
    visit(名字);
}

UIKillCountRank::~UIKillCountRank() = default;

engine::Handle<UIKillCountRank> UIKillCountRank::instance() {
    return sInstance;
}

engine::Color UIKillCountRank::RankColor(int rank) const {
    switch (rank) {
    case 1:
        return 第一名颜色;
    case 2:
        return 第二名颜色;
    case 3:
        return 第三名颜色;
    default:
        return 其他排名颜色;
    }
}

void UIKillCountRank::Awake() {
    sInstance = engine::HandleCast<UIKillCountRank>(engine::Handle<engine::Object>(shared_from_this()));
    if (const auto rect = GetGameObject()->GetComponent<engine::ui::RectTransform>()) {
        // Must be read before Suo, which overwrites the height; Shen restores the panel from this
        // value.
        原始高度 = rect->GetSizeDelta().y;
    }
    if (GameSettings::GetCombatKillRankShenSuo()) {
        Suo();
    } else {
        Shen();
    }
    if (!行模板) {
        return;
    }
    // The template only serves as a source for copies; Update decides which copies are active.
    行模板->GetGameObject()->SetActive(false);
    const auto parent = 行模板->GetGameObject()->GetParent();
    for (int i = 0; i < kRows; ++i) {
        const auto copy = engine::GameObject::Instantiate(行模板->GetGameObject(), parent);
        mUIKillCountRankItems.push_back(copy->GetComponent<UIKillCountRankItem>());
    }
}

void UIKillCountRank::OnClickShenSuo() {
    if (GameSettings::GetCombatKillRankShenSuo()) {
        Shen();
    } else {
        Suo();
    }
}

void UIKillCountRank::Suo() {
    SetShown(加, true);
    SetShown(减, false);
    GameSettings::SetCombatKillRankShenSuo(true);
    float header = 0.0f;
    if (头) {
        if (const auto rect = 头->GetComponent<engine::ui::RectTransform>()) {
            header = rect->GetSizeDelta().y;
        }
    }
    // Without a header only the margin is left. A header 40 high gives a collapsed height of 45.
    SetHeight(GetGameObject()->GetComponent<engine::ui::RectTransform>(), header + kCollapsedMargin);
    SetShown(排行, false);
}

void UIKillCountRank::Shen() {
    GameSettings::SetCombatKillRankShenSuo(false);
    SetShown(加, false);
    SetShown(减, true);
    SetHeight(GetGameObject()->GetComponent<engine::ui::RectTransform>(), 原始高度);
    SetShown(排行, true);
}

void UIKillCountRank::Update() {
    const float now = engine::Engine::Current().GetTime().GetTime();
    // The time is stamped before the mode is looked up, so a missing mode is also retried only
    // once per period. With frames of 0.03 s, a refresh falls on every fourth frame, 0.12 s apart.
    if (now - mLastUpdateTime < kPeriod) {
        return;
    }
    mLastUpdateTime = now;
    const auto mode = RunningMode();
    if (!mode) {
        return;
    }
    // With 4 ranked players rows 0 to 3 are on and the rest off; with 14, only the first 10
    // players appear.
    const int n = std::min(static_cast<int>(mode->killCountRank().size()), kRows);
    for (int i = 0; i < static_cast<int>(mUIKillCountRankItems.size()); ++i) {
        const auto& row = mUIKillCountRankItems[static_cast<std::size_t>(i)];
        if (!row) {
            continue;
        }
        row->GetGameObject()->SetActive(i < n);
        if (i < n) {
            row->SetInfo(i + 1);
        }
    }
}

void UIKillCountRank::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(头);
    visit(排行);
    visit(加);
    visit(减);
    visit(行模板);
    for (auto& row : mUIKillCountRankItems) {
        visit(row);
    }
}
