#pragma once

// The main menu of the scene "Main": the tab base UIMainMenuTab (exactly one tab is current; switching
// hides the current tab's content and shows the new one's), the menu bar UIMainMenu with its sliding
// select mark, the main screen UIMain (opens the game tab at start) and the tabs whose content is one
// page object: the game tab, and the store, daily-task and player tabs until their pages are built.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Tween.h"

#include <memory>

class UIMainMenuTab : public engine::Component {
public:
    // Switches to this tab: nothing when IsCanShow says no; otherwise the mark slides here, the current
    // tab hides, this tab becomes current and shows (again, when it already was).
    void Show();
    bool IsShow() const;

    virtual bool IsCanShow() { return true; }

protected:
    virtual void _Show() = 0;
    virtual void _Hide() = 0;
};

// A tab whose content is one object, shown and hidden as a whole.
class UIMainPageTab : public UIMainMenuTab {
public:
    engine::Handle<engine::GameObject> 页面;

protected:
    void _Show() override;
    void _Hide() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMainMenu final : public engine::Component {
public:
    static engine::Handle<UIMainMenu> instance();

    engine::Handle<engine::GameObject> 选中标记;
    float 选中标志移动时间 = 0.25f;
    engine::Handle<UIMainMenuTab> 当前选择的Tab;

    void MoveSelectTag(const engine::Handle<UIMainMenuTab>& to);

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIMain final : public engine::Component {
public:
    static engine::Handle<UIMain> instance();

protected:
    void Awake() override;
    void Start() override;
};

class UIMainGame final : public UIMainMenuTab {
public:
    static engine::Handle<UIMainGame> instance();

    engine::Handle<engine::GameObject> 游戏界面;

protected:
    void Awake() override;
    void _Show() override;
    void _Hide() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

// The store tab UIMainStore is in ui/menus/UIMainStore.h.
// The player tab is UIMainPlayer (ui/menus/UIMainPlayer.h).
// The daily-task tab is UIMainDailyTask (ui/menus/UIMainDailyTask.h).

// The designers' panel: gone as soon as it is made.
class UIMainGD final : public engine::Component {
protected:
    void Awake() override;
};
