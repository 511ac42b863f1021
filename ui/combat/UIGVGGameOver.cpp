/*
 * Plays the end-of-match result as one timed coroutine. Install hooks the window into the match
 * controllers and the scene build; an arriving result goes through Show into _Show, which brings
 * in one part after another with pauses between them. Tween completions start the number counts,
 * and mCurrentPDNum carries the running total from one part to the next. The level panel comes
 * last, and its fill runs on in FillExperience after the coroutine has ended.
 */
#include "ui/combat/UIGVGGameOver.h"

#include "client/CombatWindows.h"
#include "client/MatchScenes.h"
#include "client/MyGamePlayer.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/OrbUtil.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "gamedata/PasswordCardCsv.h"
#include "gamedata/PlayerEXPCsv.h"
#include "net/lockstep/MyGameMode.h"
#include "net/messages/MatchMsgs.h"
#include "services/MessageBox.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

UIGVGGameOver* sInstance = nullptr;

// Every drawable element of `object` and its descendants, collected once.
std::vector<engine::Handle<engine::ui::Graphic>> Drawables(const engine::Handle<engine::GameObject>& object) {
    std::vector<engine::Handle<engine::ui::Graphic>> all;
    OrbUtil::FindChildComponents(object.Get(), all);
    return all;
}

void SetOpacity(const std::vector<engine::Handle<engine::ui::Graphic>>& all, float alpha) {
    for (const auto& graphic : all) {
        // Tested at each use, because a tween may still hold handles to elements destroyed since
        // they were collected.
        if (graphic) {
            graphic->SetAlpha(alpha);
        }
    }
}

void SetScale(const engine::Handle<engine::GameObject>& object, float scale) {
    if (object) {
        object->GetTransform().SetLocalScale({scale, scale, 1.0f});
    }
}

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

template <class T>
engine::Handle<engine::GameObject> ObjectOf(const engine::Handle<T>& component) {
    // An empty component gives an empty object, which SetShown, SetScale and ScaleIn accept, so
    // callers need no test of their own.
    return component ? component->GetGameObject() : engine::Handle<engine::GameObject>();
}

engine::Handle<engine::GameObject> ParentOf(const engine::Handle<engine::ui::Text>& text) {
    if (!text) {
        return {};
    }
    // In the layout Build makes, the parent of a row's card text is its badge, so hiding the
    // parent hides the plate and the number together.
    return text->GetGameObject()->GetParent();
}

void SetText(const engine::Handle<engine::ui::Text>& text, std::string value) {
    if (text) {
        text->SetText(std::move(value));
    }
}

engine::Tweens& Tweens() {
    return engine::Engine::Current().GetTweens();
}

// Pop-in (scale 2 - v) or grow-in (scale 0.5 (1 + v)) of `object`, with its opacity v.
void ScaleIn(const engine::Handle<engine::GameObject>& object, float seconds, engine::Ease ease, bool grow,
             std::function<void()> onComplete) {
    if (!object) {
        return;
    }
    const auto drawables = Drawables(object);
    Tweens()
        .Value(object, seconds, ease)
        ->OnUpdate([object, drawables, grow](float v) {
            // Both forms end at scale 1: at v 0.5 the pop stands at 1.5 and the grow at 0.75, each
            // at opacity 0.5.
            SetScale(object, grow ? 0.5f * (1.0f + v) : 2.0f - v);
            SetOpacity(drawables, v);
        })
        .OnComplete([object, drawables, onComplete = std::move(onComplete)] {
            SetScale(object, 1.0f);
            SetOpacity(drawables, 1.0f);
            if (onComplete) {
                onComplete();
            }
        });
}

void SlideIn(const engine::Handle<engine::GameObject>& object, float distance,
             std::function<void()> onComplete) {
    const auto rect = object ? object->GetComponent<engine::ui::RectTransform>()
                             : engine::Handle<engine::ui::RectTransform>();
    if (!rect) {
        Util::LogError("结算界面: 滑入的对象没有RectTransform");
        // Still called, so the card counts that hang on a slide go on without the movement.
        if (onComplete) {
            onComplete();
        }
        return;
    }
    // The end is x 0, not the object's own place, so whatever slides in must rest at x 0 of its
    // parent: from rest, a distance of 50 takes it from -50 to 0.
    OrbUtil::UIMoveX(rect, rect->GetAnchoredPosition().x - distance, 0.0f, 0.0f, 1.0f, 0.3f,
                     engine::Ease::OutQuart, std::move(onComplete));
}

std::string Shortest(float value) {
    // Prints the fewest digits that give back the same float: 1.5 becomes "1.5", where
    // std::to_string would write "1.500000".
    return fmt::format("{}", value);
}

} // namespace

UIGVGGameOver* UIGVGGameOver::instance() {
    return sInstance;
}

void UIGVGGameOver::Install() {
    CombatWindows::hooks().showGVGResult = [](const std::shared_ptr<Msgs::GVGResult>& result) {
        if (UIGVGGameOver* window = instance(); window != nullptr && result) {
            window->Show(result);
        }
    };
    // The team match's scene gets the window beside what the other interface libraries build there.
    static bool sChained = false;
    // A second Install must not wrap the hook again: previous would then hold this same lambda,
    // and the scene would get two windows.
    if (!sChained) {
        sChained = true;
        MatchScenes::hooks().buildInterface =
            [previous = MatchScenes::hooks().buildInterface](std::string_view scene) {
                if (previous) {
                    previous(scene);
                }
                if (scene == "GVG") {
                    Build();
                }
            };
    }
}

void UIGVGGameOver::Awake() {
    sInstance = this;
    SetShown(界面, false);
}

void UIGVGGameOver::OnDestroy() {
    // A newer window may have registered itself already; its pointer must survive the end of the
    // old one.
    if (sInstance == this) {
        sInstance = nullptr;
    }
}

void UIGVGGameOver::VisitReferences(engine::ReferenceVisitor& visit) {
    // These lists and the slider below name every handle field of the class, so a new handle field
    // needs its place here too.
    for (Object* o : {&界面, &背景, &MVP, &MVP界面, &胜利获得, &胜利获得界面, &总获得, &能获得, &无法获得,
                      &等级, &密码卡上限, &双倍密码卡, &双倍密码卡界面}) {
        visit(*o);
    }
    for (Text* t :
         {&胜负, &名字, &名次, &名次密码卡, &击杀, &击杀密码卡, &最高连杀, &最高连杀密码卡, &MVP密码卡,
          &胜负获得密码卡倍率, &获得密码卡, &无法获得密码卡, &等级数字, &密码卡上限数字, &双倍密码卡剩余}) {
        visit(*t);
    }
    visit(等级进度条);
}

void UIGVGGameOver::Show(std::shared_ptr<Msgs::GVGResult> result) {
    if (!result) {
        return;
    }
    if (mRevealing) {
        Util::LogWarning("结算界面正在显示, 忽略再次显示");
        return;
    }
    mRevealing = true;
    SetShown(界面, true);
    // The coroutine takes over the shared pointer, so the result stays alive through all the
    // pauses.
    StartCoroutine(_Show(std::move(result)), "_Show");
}

void UIGVGGameOver::OnLeave() {
    MessageBox::ShowMessage("", ScriptLocalization::Get("战斗/正在返回主菜单"), 0.0f);
    MyGamePlayer::Leave();
}

engine::Routine UIGVGGameOver::AddPasswordCard(Text text, int from, int num, float time) {
    float elapsed = 0.0f;
    // The first pass adds no time, so `from` itself is shown for a frame. A time of 0 or less ends
    // at once with `num`, before the division below is reached.
    for (bool first = true;; first = false) {
        if (!first) {
            elapsed += engine::Engine::Current().GetTime().GetDeltaTime();
        }
        if (elapsed >= time) {
            SetText(text, std::to_string(num));
            co_return;
        }
        // The cast drops the fraction: 0 to 30 over 0.5 s shows 15 after 0.25 s. Counting down
        // works the same way: 5 to 3 over 1 s shows 4 after 0.25 s.
        SetText(text, std::to_string(static_cast<int>(static_cast<float>(from) +
                                                      static_cast<float>(num - from) * elapsed / time)));
        co_yield nullptr;
    }
}

float UIGVGGameOver::Progress(float exp, int levelUpEXP) {
    return levelUpEXP > 0 ? exp / static_cast<float>(levelUpEXP) : 0.0f;
}

void UIGVGGameOver::CountTotal(int add, float time) {
    StartCoroutine(AddPasswordCard(获得密码卡, mCurrentPDNum, mCurrentPDNum + add, time));
    // Advanced at once, not when the count ends, so the next count starts from this one's target:
    // adds of 10 and 5 count 0 to 10, then 10 to 15. Both write 获得密码卡, so the pauses in _Show have
    // to keep counts apart.
    mCurrentPDNum += add;
}

void UIGVGGameOver::ShowRow(const Text& row, int value, const Text& cards, int cardNum, bool badges) {
    const auto rowObject = ObjectOf(row);
    SetShown(rowObject, true);
    if (row) {
        // The row's own text serves as the format: "第{0}名" with 3 becomes "第3名".
        row->SetText(fmt::format(fmt::runtime(row->GetText()), value));
    }
    SetShown(ParentOf(cards), badges);
    SetText(cards, "0");
    // Both counts wait for the row to arrive. The slide's 0.3 s and the count's 0.5 s make up the
    // 0.8 s that _Show waits after each row.
    SlideIn(rowObject, 50.0f, [this, cards, cardNum] {
        StartCoroutine(AddPasswordCard(cards, 0, cardNum, 0.5f));
        CountTotal(cardNum, 0.5f);
    });
}

engine::Routine UIGVGGameOver::_Show(std::shared_ptr<Msgs::GVGResult> result) {
    const bool doubleCards = result->doublePasswordCardTo < result->doublePasswordCardFrom;
    // 1. The root; every row hidden; the containers by the result.
    for (const Object& o : {ObjectOf(名字), ObjectOf(名次), ObjectOf(击杀), ObjectOf(最高连杀), MVP界面,
                            胜利获得界面, 能获得, 无法获得, 等级, 密码卡上限, 双倍密码卡界面}) {
        SetShown(o, false);
    }
    // These containers follow the result from the start, while their inner panels, hidden above,
    // wait for their own steps.
    SetShown(MVP, result->isMVP);
    SetShown(胜利获得, result->isWin);
    SetShown(双倍密码卡, doubleCards);
    // 2. The title.
    if (胜负) {
        if (result->isWin) {
            胜负->SetText("胜利！");
            胜负->SetColor(胜利颜色);
        } else if (result->isLose) {
            胜负->SetText("失败！");
            胜负->SetColor(失败颜色);
        } else {
            胜负->SetText("平局！");
            胜负->SetColor(engine::Color::White());
        }
    }
    // Made invisible before the background fades in, since the title's pop starts only after that
    // fade and a pause.
    SetScale(ObjectOf(胜负), 2.0f);
    SetOpacity(Drawables(ObjectOf(胜负)), 0.0f);
    // 3, 4. The background, then a pause.
    if (背景) {
        co_yield StartCoroutine(OrbUtil::FadeInWindow(背景, 0.5f, nullptr));
    }
    co_yield engine::WaitForSeconds(0.1f);
    // 5. The title pops in.
    ScaleIn(ObjectOf(胜负), 0.8f, engine::Ease::OutExpo, false, nullptr);
    co_yield engine::WaitForSeconds(0.9f);
    // 6. The name.
    SetShown(ObjectOf(名字), true);
    if (名字) {
        名字->SetPlainText(result->playerName.value_or(""));
    }
    SlideIn(ObjectOf(名字), 50.0f, nullptr);
    co_yield engine::WaitForSeconds(0.4f);
    // 7. The card total.
    const bool earns = result->totalPDNum > 0;
    if (!earns) {
        SetShown(无法获得, true);
        const CSRef<MyGameMode> holder = MyGameMode::instance();
        // The text gives the reason for a total of 0: an offline match, or no match holder at all,
        // earns nothing, and an online one has reached the limit.
        SetText(无法获得密码卡, !holder || holder->isOffline() ? "自嗨没有奖励" : "已达上限");
    } else {
        SetShown(能获得, true);
    }
    SetText(获得密码卡, "0");
    SetOpacity(Drawables(总获得), 0.0f);
    ScaleIn(总获得, 0.5f, engine::Ease::OutExpo, true, nullptr);
    co_yield engine::WaitForSeconds(0.6f);
    // 8 to 10. Rank, kills, best streak.
    mCurrentPDNum = 0;
    // The total is back at 0 before the first slide can add to it. With 10, 5 and 3 cards the
    // three rows bring it to 10, 15 and 18.
    ShowRow(名次, result->rank, 名次密码卡, result->rankPDNum, earns);
    co_yield engine::WaitForSeconds(0.8f);
    ShowRow(击杀, result->killCount, 击杀密码卡, result->killCountPDNum, earns);
    co_yield engine::WaitForSeconds(0.8f);
    ShowRow(最高连杀, result->maxContinuousKillCount, 最高连杀密码卡, result->maxContinuousKillCountPDNum,
            earns);
    co_yield engine::WaitForSeconds(0.8f);
    // 11. MVP.
    if (result->isMVP) {
        SetShown(MVP界面, true);
        SetShown(ParentOf(MVP密码卡), earns);
        SetText(MVP密码卡, "0");
        SetScale(MVP, 2.0f);
        SetOpacity(Drawables(MVP), 0.0f);
        const int mvp = result->mvpPDNum;
        ScaleIn(MVP, 0.8f, engine::Ease::Linear, false, [this, mvp] {
            StartCoroutine(AddPasswordCard(MVP密码卡, 0, mvp, 0.5f));
            CountTotal(mvp, 0.5f);
        });
        // Covers the 0.8 s pop and the 0.5 s count that follows it, with 0.3 s to spare.
        co_yield engine::WaitForSeconds(1.6f);
    }
    // 12. The win bonus.
    if (result->isWin) {
        SetShown(胜利获得界面, true);
        SetShown(ParentOf(胜负获得密码卡倍率), earns);
        SetText(胜负获得密码卡倍率, "×" + Shortest(result->winOrLosePDMag.AsFloat()));
        const int bonus = result->winOrLosePDNum;
        SlideIn(胜利获得界面, 50.0f, [this, bonus] { CountTotal(bonus, 1.0f); });
        co_yield engine::WaitForSeconds(1.5f);
    }
    // 13. Double cards.
    if (doubleCards) {
        SetShown(双倍密码卡界面, true);
        SetText(双倍密码卡剩余, std::to_string(result->doublePasswordCardFrom));
        // Not awaited, unlike the background's fade; the pause below covers its 0.1 s.
        StartCoroutine(OrbUtil::FadeInWindow(双倍密码卡, 0.1f, nullptr));
        co_yield engine::WaitForSeconds(0.3f);
        StartCoroutine(AddPasswordCard(双倍密码卡剩余, result->doublePasswordCardFrom,
                                       result->doublePasswordCardTo, 1.0f));
        // The cards used are the drop in the balance, and they join the total: 10 down to 7 adds
        // 3.
        CountTotal(result->doublePasswordCardFrom - result->doublePasswordCardTo, 1.0f);
        co_yield engine::WaitForSeconds(1.2f);
    }
    // 14. The level panel; the experience fill follows its grow-in.
    if (result->addEXP > 0) {
        SetShown(等级, true);
        SetText(等级数字, std::to_string(result->lastLevel));
        if (等级进度条) {
            等级进度条->SetValue(Progress(static_cast<float>(result->lastEXP),
                                          PlayerEXPCsv::GetLevelUpEXP(result->lastLevel)));
        }
        SetOpacity(Drawables(等级), 0.0f);
        const int lastLevel = result->lastLevel;
        const int lastEXP = result->lastEXP;
        const int addEXP = result->addEXP;
        ScaleIn(等级, 0.5f, engine::Ease::OutExpo, true,
                [this, lastLevel, lastEXP, addEXP] { FillExperience(lastLevel, lastEXP, addEXP); });
    }
    // Cleared without waiting for the level panel, whose grow-in and fill may still be running.
    mRevealing = false;
}

void UIGVGGameOver::FillExperience(int lastLevel, int lastEXP, int addEXP) {
    struct Fill {
        float exp = 0.0f;
        int level = 0;
        bool stopped = false;
    };
    // Shared, so that the experience, level and log flag carry over from one update to the next
    // even if the callback is copied.
    auto fill = std::make_shared<Fill>(Fill{static_cast<float>(lastEXP), lastLevel, false});
    Tweens().Value(GetGameObject(), 1.0f, engine::Ease::Linear)->OnUpdate([this, fill, addEXP](float) {
        fill->exp += static_cast<float>(addEXP) * engine::Engine::Current().GetTime().GetDeltaTime();
        for (;;) {
            const int need = PlayerEXPCsv::GetLevelUpEXP(fill->level);
            if (need <= 0) {
                // A broken table row: a level that needs nothing would be crossed for ever.
                if (!fill->stopped) {
                    Util::LogError(fmt::format("等级{0}的升级经验不大于0, 经验条停在这一级", fill->level));
                    fill->stopped = true;
                }
                break;
            }
            if (fill->exp < static_cast<float>(need)) {
                break;
            }
            // The rest carries over, and the loop can cross several levels in one frame: 250
            // against needs of 100 and then 120 leaves 150, then 30, two levels up.
            fill->exp -= static_cast<float>(need);
            fill->level += 1;
            SetText(等级数字, std::to_string(fill->level));
            // Compares the card limit of the level just left with that of the new one: 20 and 25
            // show "+5". An equal or lower limit shows nothing, and a later rise replaces the
            // number of an earlier one.
            const int a = PasswordCardCsv::GetMaxPasswordCardNubmer(fill->level - 1);
            const int b = PasswordCardCsv::GetMaxPasswordCardNubmer(fill->level);
            if (a < b) {
                SetShown(密码卡上限, true);
                SetText(密码卡上限数字, "+" + std::to_string(b - a));
                SlideIn(密码卡上限, 20.0f, nullptr);
            }
        }
        if (等级进度条) {
            等级进度条->SetValue(Progress(fill->exp, PlayerEXPCsv::GetLevelUpEXP(fill->level)));
        }
    });
}
