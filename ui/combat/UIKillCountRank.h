#pragma once

// UIKillCountRank: the live kill ranking of the match: up to ten rows of rank, kill count and name in
// the order of the game mode's ranking, redrawn ten times a second. The player may collapse it to its
// header; the choice stays in the local setting "CombatKillRankShenSuo".
//
// Main thread only.

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <vector>

namespace engine {
class GameObject;
} // namespace engine
namespace engine::ui {
class Text;
} // namespace engine::ui

class UIKillCountRankItem final : public engine::Component {
public:
    ~UIKillCountRankItem() override;

    engine::Handle<engine::ui::Text> 名次;
    engine::Handle<engine::ui::Text> 击杀数量;
    engine::Handle<engine::ui::Text> 名字;

    // Fills the row from entry `rank` - 1 of the game mode's ranking.
    void SetInfo(int rank);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIKillCountRank final : public engine::Component {
public:
    static constexpr int kRows = 10;
    static constexpr float kPeriod = 0.1f;
    static constexpr float kCollapsedMargin = 5.0f;

    ~UIKillCountRank() override;
    static engine::Handle<UIKillCountRank> instance();

    engine::Handle<engine::GameObject> 头;
    engine::Handle<engine::GameObject> 排行;
    engine::Handle<engine::GameObject> 加;
    engine::Handle<engine::GameObject> 减;
    engine::Handle<UIKillCountRankItem> 行模板;
    engine::Color 第一名颜色{246.0f / 255.0f, 199.0f / 255.0f, 6.0f / 255.0f, 1.0f};
    engine::Color 第二名颜色{216.0f / 255.0f, 216.0f / 255.0f, 216.0f / 255.0f, 1.0f};
    engine::Color 第三名颜色{227.0f / 255.0f, 109.0f / 255.0f, 1.0f / 255.0f, 1.0f};
    engine::Color 其他排名颜色{81.0f / 255.0f, 165.0f / 255.0f, 226.0f / 255.0f, 1.0f};
    std::vector<engine::Handle<UIKillCountRankItem>> mUIKillCountRankItems;
    float mLastUpdateTime = 0.0f;
    float 原始高度 = 0.0f;

    void OnClickShenSuo();
    void Shen();
    void Suo();
    engine::Color RankColor(int rank) const;

protected:
    void Awake() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
