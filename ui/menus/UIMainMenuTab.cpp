/*
 * Switches the main menu between its tabs. Show asks the tab for permission, moves the mark, hides
 * the old tab and shows the new one, while each tab decides in _Show and _Hide what that means.
 * The current tab is stored only in UIMainMenu, and IsShow compares against it. The static handles
 * are set in Awake, so they are empty before that.
 */
#include "ui/menus/UIMainMenuTab.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/ui/RectTransform.h"
#include "gamedata/DailyTaskCsv.h"
#include "services/PlayerDailyTaskData.h"
#include "ui/common/UIMessageTip.h"

#include <fmt/format.h>

namespace {

engine::Handle<UIMainMenu> sMenu;
engine::Handle<UIMain> sMain;
engine::Handle<UIMainGame> sGame;

} // namespace

void UIMainMenuTab::Show() {
    if (!IsCanShow()) {
        return;
    }
    const auto self = GetComponent<UIMainMenuTab>();
    const auto menu = UIMainMenu::instance();
    if (!menu) {
        _Show();
        return;
    }
    // Must precede the change of the current tab: MoveSelectTag reads the old one to tell a first
    // selection, where the mark jumps in 0 seconds, from a switch, where it slides.
    menu->MoveSelectTag(self);
    if (menu->当前选择的Tab) {
        menu->当前选择的Tab->_Hide();
    }
    menu->当前选择的Tab = self;
    _Show();
}

bool UIMainMenuTab::IsShow() const {
    const auto menu = UIMainMenu::instance();
    return menu && menu->当前选择的Tab && menu->当前选择的Tab.Get() == this;
}

void UIMainPageTab::_Show() {
    if (页面) {
        页面->SetActive(true);
    }
}

void UIMainPageTab::_Hide() {
    if (页面) {
        页面->SetActive(false);
    }
}

void UIMainPageTab::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(页面);
}

engine::Handle<UIMainMenu> UIMainMenu::instance() {
    return sMenu;
}

void UIMainMenu::Awake() {
    sMenu = GetComponent<UIMainMenu>();
}

void UIMainMenu::MoveSelectTag(const engine::Handle<UIMainMenuTab>& to) {
    if (!选中标记 || !to) {
        return;
    }
    auto& tweens = engine::Engine::Current().GetTweens();
    // Ends a slide still running, so two tweens do not write the position together; the new one
    // starts from wherever the mark has got to.
    tweens.Cancel(*选中标记);
    const auto mark = 选中标记->GetComponent<engine::ui::RectTransform>();
    const auto target = to->GetComponent<engine::ui::RectTransform>();
    if (!mark || !target) {
        return;
    }
    const float from = mark->GetAnchoredPosition().y;
    const float dest = target->GetAnchoredPosition().y;
    const float seconds = 当前选择的Tab ? 选中标志移动时间 : 0.0f;
    tweens.Value(选中标记, seconds, engine::Ease::OutQuart)->OnUpdate([mark, from, dest](float value) {
        if (mark) {
            const auto at = mark->GetAnchoredPosition();
            // Only y moves. From 100 to -50, a value of 0.5 gives 25.
            mark->SetAnchoredPosition({at.x, from + (dest - from) * value});
        }
    });
}

void UIMainMenu::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(选中标记);
    visit(当前选择的Tab);
}

engine::Handle<UIMain> UIMain::instance() {
    return sMain;
}

void UIMain::Awake() {
    sMain = GetComponent<UIMain>();
}

void UIMain::Start() {
    // Done in Start because the game tab's handle is set in its Awake.
    if (const auto game = UIMainGame::instance()) {
        game->Show();
    }
}

engine::Handle<UIMainGame> UIMainGame::instance() {
    return sGame;
}

void UIMainGame::Awake() {
    sGame = GetComponent<UIMainGame>();
}

void UIMainGame::_Show() {
    if (游戏界面) {
        游戏界面->SetActive(true);
    }
}

void UIMainGame::_Hide() {
    if (游戏界面) {
        游戏界面->SetActive(false);
    }
}

void UIMainGame::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(游戏界面);
}

void UIMainGD::Awake() {
    GetGameObject()->SetActive(false);
}
