#pragma once
// CombatWindows: the calls of the match controllers up into windows of the combat screen and the
// menus (the hero picker, the change-hero and buy-weapon buttons, the loading screen, the busy tip, the
// team-match result screen, the sniper scope). The windows' libraries fill hooks() when they are built
// in; an empty hook logs the call. The message box and the player record have hooks of their own
// (services/MessageBox, MyPlayer::Hooks).
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>

namespace Msgs {
class GVGResult;
class ResGuideCombatFinish;
} // namespace Msgs

class CombatWindows {
public:
    CombatWindows() = delete;

    struct Hooks {
        // UIChangeHero.Show.
        std::function<void()> showHeroPicker;
        // UIChangeHero.ShowChangeButton (true) or its hiding (false).
        std::function<void(bool show)> showChangeHeroButton;
        // UICombatBuyWeapon.ShowBuyButton (true) or its hiding (false).
        std::function<void(bool show)> showBuyWeaponButton;
        // UILoading.Hide, when the loading screen exists.
        std::function<void()> hideLoading;
        // UIProcessTip.Show(text) and its hiding.
        std::function<void(const std::string& text)> showProcessTip;
        std::function<void()> hideProcessTip;
        // The team-match result screen shows the server's record, when that screen exists.
        std::function<void(const std::shared_ptr<Msgs::GVGResult>& result)> showGVGResult;
        // The tutorial's tip banner shows its next instruction (UIGuideCombatTip.ShowNext).
        std::function<void()> showNextGuideTip;
        // The tutorial's result screen shows the server's answer, when that screen exists.
        std::function<void(const std::shared_ptr<Msgs::ResGuideCombatFinish>& result)> showGuideCombatResult;
        // The sniper scope overlay (UISniperMirror): whether it is open, opening it (which records the
        // opening time), the engine seconds of its last opening, and closing it.
        std::function<bool()> isSniperMirrorShown;
        std::function<void()> showSniperMirror;
        std::function<float()> sniperMirrorOpenTime;
        std::function<void()> hideSniperMirror;
    };
    static Hooks& hooks();

    static void ShowHeroPicker();
    static void ShowChangeHeroButton(bool show);
    static void ShowBuyWeaponButton(bool show);
    static void HideLoading();
    static void ShowProcessTip(const std::string& text);
    static void HideProcessTip();
    static void ShowGVGResult(const std::shared_ptr<Msgs::GVGResult>& result);
    static void ShowNextGuideTip();
    static void ShowGuideCombatResult(const std::shared_ptr<Msgs::ResGuideCombatFinish>& result);
    // Without the overlay the scope stays closed: it is never shown and was opened at 0.
    static bool IsSniperMirrorShown();
    static void ShowSniperMirror();
    static float SniperMirrorOpenTime();
    static void HideSniperMirror();
};
