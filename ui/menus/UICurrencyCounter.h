#pragma once

// UIGameCurrency and UIDiamond: the counters of the main screen. Every frame a counter shows the player's
// balance, except while its fly effect runs: then it counts up from the start value as each icon
// arrives, and shows the balance again afterwards. Tapping a counter opens the store tab.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "engine/ui/Graphic.h"
#include "ui/menus/UIGetItemFly.h"

class UICurrencyCounter : public engine::Component {
public:
    // Shows `from`, then flies the icons to the counter, adding `n` over their arrivals; false when the
    // effect is refused (already running), the counter then jumping to `from`.
    bool ShowGetFly(int from, int n, engine::Vector2 start);
    // Switches to the store tab.
    void ShowStore();

protected:
    virtual engine::Handle<engine::ui::Text> CountText() const = 0;
    virtual engine::Handle<UIGetItemFly> Fly() const = 0;
    virtual int Balance() const = 0;
    // How many icons fly for an amount of `n`.
    virtual int IconCount(int n) const = 0;

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();
};

class UIGameCurrency final : public UICurrencyCounter {
public:
    static engine::Handle<UIGameCurrency> instance();

    engine::Handle<engine::ui::Text> 游戏币数量;
    engine::Handle<UIGetItemFly> 获取游戏币;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
    engine::Handle<engine::ui::Text> CountText() const override { return 游戏币数量; }
    engine::Handle<UIGetItemFly> Fly() const override { return 获取游戏币; }
    int Balance() const override;
    int IconCount(int n) const override;
};

class UIDiamond final : public UICurrencyCounter {
public:
    static engine::Handle<UIDiamond> instance();

    engine::Handle<engine::ui::Text> 钻石数量;
    engine::Handle<UIGetItemFly> 获取钻石;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
    engine::Handle<engine::ui::Text> CountText() const override { return 钻石数量; }
    engine::Handle<UIGetItemFly> Fly() const override { return 获取钻石; }
    int Balance() const override;
    int IconCount(int n) const override;
};
