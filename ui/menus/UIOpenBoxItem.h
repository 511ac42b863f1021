#pragma once

// The cells of the box-opening window: UIOpenBoxItem, the base whose Show reveals the cell's content
// with a 0.1 s fade-in, and its two kinds: UIOpenBoxDefaultItem (an icon and "+n") and
// UIOpenBoxFragment (the fragment's quality frame and icon, "×n", and the bar of the fragments now held
// toward the owner's unlock or next level).

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "ui/menus/UIFragmentProgressBar.h"

class UIOpenBoxItem : public engine::Component {
public:
    static constexpr float kFadeTime = 0.1f;

    engine::Handle<engine::GameObject> 界面;

    // Shows the content and fades it in; showTime is not used.
    virtual void Show(float showTime);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIOpenBoxDefaultItem final : public UIOpenBoxItem {
public:
    engine::Handle<engine::ui::Image> 图标;
    engine::Handle<engine::ui::Text> 数量;

    void SetData(int id, int num);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIOpenBoxFragment final : public UIOpenBoxItem {
public:
    engine::Handle<engine::ui::Image> 背景;
    engine::Handle<engine::ui::Image> 武器图标;
    engine::Handle<engine::ui::Text> 数量;
    engine::Handle<UIFragmentProgressBar> 碎片进度条;

    // The fragment `fragmentId`, oldNum held before and addNum added. A fragment whose owner is neither
    // a hero nor a weapon leaves the bar as it was.
    void SetData(int fragmentId, int oldNum, int addNum);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
