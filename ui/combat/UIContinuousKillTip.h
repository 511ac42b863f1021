#pragma once

// UIContinuousKillTip: announces kill streaks of five and more: the player's name in the camp colour and
// the streak length pop in, stay and fade. Announcements queue and play one at a time, 4.05 s apart,
// one per kill of a streak.
//
// Main thread only.

#include "combat/CampId.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "foundation/CSRef.h"

#include <deque>
#include <string>

class GameMode;
class GamePlayer;
namespace engine::ui {
class Text;
} // namespace engine::ui

class UIContinuousKillTip final : public engine::Component {
public:
    static constexpr int kMinStreak = 5;
    static constexpr float kInterval = 4.05f;
    static constexpr float kPopSeconds = 0.5f;
    static constexpr float kStaySeconds = 3.5f;

    struct ShowInfo {
        CampId campId = CampId::None;
        std::string name;
        int count = 0;
    };

    ~UIContinuousKillTip() override;

    engine::Handle<engine::ui::Text> 名字;
    engine::Handle<engine::ui::Text> 人数;
    std::deque<ShowInfo> mShowInfo;
    std::string mCountFormat;

    void OnContinuousKillChanged(const CSRef<GamePlayer>& gplayer, int count);
    void Show(const ShowInfo& si);

protected:
    void Start() override;
    void OnDestroy() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Subscribe();
    engine::Routine ShowDaemon();
    engine::Routine Hide();

    CSRef<GameMode> mListenedMode;
};
