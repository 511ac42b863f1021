/*
 * Passes each call on to a function in one shared table, so the match code runs whether or not a
 * window is built in. The table is read anew on each call, so a hook filled or replaced later
 * takes effect from the next call. With an empty hook, one-off requests mostly leave a log line,
 * the button setters and the closing of the scope do nothing, and the two scope queries answer
 * false and 0.
 */
#include "client/CombatWindows.h"

#include "foundation/Util.h"

CombatWindows::Hooks& CombatWindows::hooks() {
    // Built on first use, so a library filling its hooks during static initialisation cannot meet
    // an unbuilt table.
    static Hooks h;
    return h;
}

void CombatWindows::ShowHeroPicker() {
    // Tested first because calling an empty std::function throws std::bad_function_call.
    if (hooks().showHeroPicker) {
        hooks().showHeroPicker();
    } else {
        Util::Log("UIChangeHero.Show");
    }
}

// The buttons are set every rendered frame: the stand-in does not log them.
void CombatWindows::ShowChangeHeroButton(bool show) {
    if (hooks().showChangeHeroButton) {
        hooks().showChangeHeroButton(show);
    }
}

void CombatWindows::ShowBuyWeaponButton(bool show) {
    if (hooks().showBuyWeaponButton) {
        hooks().showBuyWeaponButton(show);
    }
}

void CombatWindows::HideLoading() {
    if (hooks().hideLoading) {
        hooks().hideLoading();
    } else {
        Util::Log("UILoading.Hide");
    }
}

void CombatWindows::ShowProcessTip(const std::string& text) {
    if (hooks().showProcessTip) {
        hooks().showProcessTip(text);
    } else {
        Util::Log("UIProcessTip.Show " + text);
    }
}

void CombatWindows::HideProcessTip() {
    if (hooks().hideProcessTip) {
        hooks().hideProcessTip();
    } else {
        Util::Log("UIProcessTip.Hide");
    }
}

void CombatWindows::ShowGVGResult(const std::shared_ptr<Msgs::GVGResult>& result) {
    if (hooks().showGVGResult) {
        hooks().showGVGResult(result);
    } else {
        Util::Log("UIGVGResult.Show");
    }
}

void CombatWindows::ShowNextGuideTip() {
    if (hooks().showNextGuideTip) {
        hooks().showNextGuideTip();
    } else {
        Util::Log("UIGuideCombatTip.ShowNext");
    }
}

void CombatWindows::ShowGuideCombatResult(const std::shared_ptr<Msgs::ResGuideCombatFinish>& result) {
    if (hooks().showGuideCombatResult) {
        hooks().showGuideCombatResult(result);
    } else {
        Util::Log("UIGuideCombatGameOver.Show");
    }
}

bool CombatWindows::IsSniperMirrorShown() {
    return hooks().isSniperMirrorShown && hooks().isSniperMirrorShown();
}

void CombatWindows::ShowSniperMirror() {
    if (hooks().showSniperMirror) {
        hooks().showSniperMirror();
    } else {
        Util::Log("UISniperMirror.Show");
    }
}

float CombatWindows::SniperMirrorOpenTime() {
    // 0 also stands for a missing overlay, so this value alone does not tell whether the scope was
    // ever opened.
    return hooks().sniperMirrorOpenTime ? hooks().sniperMirrorOpenTime() : 0.0f;
}

void CombatWindows::HideSniperMirror() {
    if (hooks().hideSniperMirror) {
        hooks().hideSniperMirror();
    }
}
