/*
 * Turns kill-streak events into queued announcements. Start launches two coroutines: Subscribe
 * waits for a game mode and hooks the handler, while ShowDaemon takes entries from mShowInfo one
 * at a time and plays them with Show, which starts Hide for the fade. The handler only fills the
 * queue, so a burst of kills plays in turn on the two shared texts.
 */
#include "ui/combat/UIContinuousKillTip.h"

#include "client/MyGamePlayer.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Graphic.h"
#include "foundation/Util.h"
#include "net/lockstep/MyGameMode.h"
#include "ui/combat/UICombat.h"

#include <fmt/format.h>

UIContinuousKillTip::~UIContinuousKillTip() = default;

void UIContinuousKillTip::Start() {
    if (人数) {
        // The label's initial text is the format for the count, so it is saved before the label is
        // cleared.
        mCountFormat = 人数->GetText();
        人数->SetText("");
    }
    if (名字) {
        名字->SetText("");
    }
    StartCoroutine(ShowDaemon(), "ShowDaemon");
    StartCoroutine(Subscribe(), "Subscribe");
}

void UIContinuousKillTip::OnDestroy() {
    // The game mode may outlive the screen: the handler leaves with the tip.
    if (mListenedMode) {
        mListenedMode->onContinuousKillChanged.Remove({this, &UIContinuousKillTip::OnContinuousKillChanged});
        mListenedMode.reset();
    }
}

engine::Routine UIContinuousKillTip::Subscribe() {
    for (;;) {
        const auto holder = MyGameMode::instance();
        if (holder && holder->gameMode()) {
            // Kept so that OnDestroy unsubscribes from this same mode, even if the holder has
            // another by then. The coroutine ends after the subscription, so a later mode is not
            // followed.
            mListenedMode = holder->gameMode();
            mListenedMode->onContinuousKillChanged.Add({this, &UIContinuousKillTip::OnContinuousKillChanged});
            co_return;
        }
        co_yield nullptr;
    }
}

void UIContinuousKillTip::OnContinuousKillChanged(const CSRef<GamePlayer>& gplayer, int count) {
    if (count < kMinStreak || !gplayer) {
        return;
    }
    // The values are copied, so the announcement does not need the player object when its turn
    // comes.
    mShowInfo.push_back({gplayer->campId(), gplayer->playerName(), count});
}

engine::Routine UIContinuousKillTip::ShowDaemon() {
    for (;;) {
        if (mShowInfo.empty()) {
            co_yield nullptr;
            continue;
        }
        // A copy, because pop_front destroys the front entry.
        const ShowInfo si = mShowInfo.front();
        mShowInfo.pop_front();
        Show(si);
        // Longer than one showing: 3.5 s until Hide starts the fade plus 0.5 s of fade make 4.0 s,
        // which leaves 0.05 s before the next. An entry that Show drops still takes up its
        // interval.
        co_yield engine::WaitForSeconds(kInterval);
    }
}

void UIContinuousKillTip::Show(const ShowInfo& si) {
    const auto me = MyGamePlayer::instance();
    if (!me || !me->gamePlayer() || !名字 || !人数) {
        return;
    }
    const auto combat = UICombat::instance();
    const bool ally = si.campId == me->gamePlayer()->campId();
    // A name from outside: its tags or line breaks must not take effect in the announcement.
    名字->SetPlainText(si.name);
    名字->SetColor(ally ? (combat ? combat->我方颜色 : UICombat::kAllyColor)
                        : (combat ? combat->敌方颜色 : UICombat::kEnemyColor));
    try {
        // The format is known only at run time; one that fmt cannot use throws, and the plain
        // number is shown instead.
        人数->SetText(fmt::format(fmt::runtime(mCountFormat), si.count));
    } catch (const fmt::format_error&) {
        Util::LogError("连杀人数的格式无法使用：" + mCountFormat);
        人数->SetText(std::to_string(si.count));
    }
    auto name = 名字;
    auto count = 人数;
    auto self = GetGameObject();
    name->SetAlpha(0.0f);
    count->SetAlpha(0.0f);
    GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    auto& tweens = engine::Engine::Current().GetTweens();
    auto pop = tweens.Value(self, kPopSeconds, engine::Ease::OutExpo);
    pop->OnUpdate([name, count, self](float v) {
        if (self) {
            // v runs from 0 to 1, so the tip shrinks from double size as it appears: at v 0.25 it
            // stands at scale 1.75 and opacity 0.25.
            self->GetTransform().SetLocalScale({2.0f - v, 2.0f - v, 1.0f});
        }
        if (name && count) {
            name->SetAlpha(v);
            count->SetAlpha(v);
        }
    });
    pop->OnComplete([name, count, self] {
        if (self) {
            self->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        }
        if (name && count) {
            name->SetAlpha(1.0f);
            count->SetAlpha(1.0f);
        }
    });
    // Started together with the pop-in, so the 3.5 s include its 0.5 s and leave 3.0 s at full
    // size.
    StartCoroutine(Hide(), "Hide");
}

engine::Routine UIContinuousKillTip::Hide() {
    co_yield engine::WaitForSeconds(kStaySeconds);
    auto name = 名字;
    auto count = 人数;
    auto fade =
        engine::Engine::Current().GetTweens().Value(GetGameObject(), kPopSeconds, engine::Ease::OutExpo);
    fade->OnUpdate([name, count](float v) {
        if (name && count) {
            name->SetAlpha(1.0f - v);
            count->SetAlpha(1.0f - v);
        }
    });
    fade->OnComplete([name, count] {
        if (name && count) {
            name->SetText("");
            count->SetText("");
        }
    });
}

void UIContinuousKillTip::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(名字);
    visit(人数);
}
