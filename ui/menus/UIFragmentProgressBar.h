#pragma once

// UIFragmentProgressBar: the bar of fragments held against fragments needed for the next step of a
// hero or weapon. Blue while not enough; green, with a highlight sliding across again and again, once
// enough are held; "0/0" and empty at the top level. A need of 0 below the top level counts as enough
// (a full green bar). The parts are found in the object tree on first use: the child "碎片数量" (text),
// the slider on the bar's own object, its fill and handle, and the child "绿色移动遮罩" of the fill's
// parent with the highlight as its first child.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

#include <string>

class UIFragmentProgressBar final : public engine::Component {
public:
    // How far past the mask's right edge the highlight goes before it starts again.
    static constexpr float kHighlightOvershoot = 30.0f;
    static constexpr float kHighlightSpeed = 100.0f;

    // The pictures of the two looks (sprite names) and the colours they are tinted with.
    std::string 蓝色进度;
    std::string 蓝色光标;
    std::string 绿色进度;
    std::string 绿色光标; // not used: the green look has no handle
    engine::Color 蓝色{0.25f, 0.55f, 0.95f, 1.0f};
    engine::Color 绿色{0.30f, 0.85f, 0.35f, 1.0f};

    bool 是否初始化 = false;
    engine::Handle<engine::ui::Text> 碎片数量;
    engine::Handle<engine::ui::Slider> 进度条;
    engine::Handle<engine::ui::Image> 进度条底图;
    engine::Handle<engine::ui::Image> 进度条光标;
    engine::Handle<engine::ui::RectTransform> 绿色遮罩;
    engine::Handle<engine::ui::RectTransform> 绿色移动;
    float 绿色移动速度 = 0.0f;
    bool 是否可以升级 = false;

    void SetData(int fragmentNumber, int levelUpFragmentNumber, bool isMaxLevel);
    void Init();

protected:
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void SetLook(bool enough);
};
