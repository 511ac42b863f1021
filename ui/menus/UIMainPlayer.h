#pragma once

// The player tab of the main menu: UIMainPlayer (the tab, and a few seconds after it is made a tip that
// points a new player at the rename or at the phone binding, at most once a process and twice an
// installation for each of its counters), UIMainPlayerInfo (the phone binding's state, refreshed every
// 0.2 s, the phone binding and the Google binding) and the name, level and experience widgets.
//
// A failed Google sign-in sends nothing; a Google binding reply is taken only while this client's
// request is outstanding (BindingRequests). Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/menus/UIMainMenuTab.h"

#include <memory>
#include <string_view>

class Msg;
class OAuthResult;

class UIMainPlayer final : public UIMainMenuTab {
public:
    static constexpr std::string_view kRenameTipKey = "ShowRenameTip";
    static constexpr std::string_view kPhoneTip1Key = "ShowBindPhoneNumTip1";
    static constexpr std::string_view kPhoneTip2Key = "ShowBindPhoneNumTip2";
    static constexpr float kTipDelay = 3.0f;

    static engine::Handle<UIMainPlayer> instance();

    engine::Handle<engine::GameObject> 玩家界面;
    engine::Handle<engine::GameObject> 提示框;
    engine::Handle<engine::ui::Text> 提示文字;
    static inline bool 是否提示过改名字 = false;
    static inline bool 是否提示过绑定手机 = false;

    void OnClickUpdateContent();
    void ShowTip();
    void HideTip();

protected:
    void Awake() override;
    void Start() override;
    void _Show() override;
    void _Hide() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine TipRoutine();
};

class UIMainPlayerInfo final : public engine::Component {
public:
    static constexpr float kRefreshSeconds = 0.2f;

    static engine::Handle<UIMainPlayerInfo> instance();

    engine::Handle<engine::GameObject> 绑定手机;
    engine::Handle<engine::GameObject> 已绑定手机;
    engine::Handle<engine::ui::Text> 已绑定手机号码;

    void BindPhoneNummber();
    void BindGoogleAccount();
    // The sign-in's answer: a failed sign-in (no id or no token) sends nothing.
    static void OnGoogleSignIn(const std::shared_ptr<OAuthResult>& result);

    static void HandleResBindGoogleAccount(const std::shared_ptr<Msg>& msg);

protected:
    void Awake() override;
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Refresh();
};

class UIPlayerName final : public engine::Component {
public:
    engine::Handle<engine::ui::Text> 名字;

protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override { visit(名字); }

private:
    void Refresh();
};

class UIPlayerLevel final : public engine::Component {
public:
    engine::Handle<engine::ui::Text> 等级;

protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override { visit(等级); }

private:
    void Refresh();
};

class UIPlayerLevelEXP final : public engine::Component {
public:
    engine::Handle<engine::ui::Text> 等级;
    engine::Handle<engine::ui::Slider> 进度条;

    // The bar for `exp` of `levelUpEXP`: full at the top level and for a need of 0 or less.
    static float Progress(int exp, int levelUpEXP, bool isMaxLevel);

protected:
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override {
        visit(等级);
        visit(进度条);
    }

private:
    void Refresh();
};
