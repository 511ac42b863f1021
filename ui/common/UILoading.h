#pragma once

// UILoading: the loading screen of the match scenes. It shows itself when the engine creates it: the
// caption "加载中" with 0 to 3 dots (one step every 0.5 s), a picture of the cycle (the next one every
// 5 s, faded out and in), and a tip (a tap changes it at most every 5 s; no tip repeats before all have
// been shown). The match controller hides it when the match is ready.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"

#include <string>
#include <vector>

class UILoading final : public engine::Component {
public:
    static constexpr float kPointTime = 0.5f;
    static constexpr float kImageTime = 5.0f;
    static constexpr float kTipGuardTime = 5.0f;
    static constexpr float kSwapFadeTime = 0.3f;
    static constexpr float kHideFadeTime = 0.1f;

    static engine::Handle<UILoading> instance();

    engine::Handle<engine::GameObject> 加载;
    engine::Handle<engine::ui::Text> 提示;
    engine::Handle<engine::ui::Text> 加载文字;
    engine::Handle<engine::ui::Image> 加载图;
    std::vector<std::string> 提示文字;
    std::vector<std::string> 循环加载图;
    int mPointCount = 0;
    float mLastUpdatePoint = 0.0f;
    std::vector<int> mTipIndex;
    float mNextChangeTipTime = 0.0f;
    int mImageIdx = 0;
    float mLastUpdateImage = 0.0f;

    void Show();
    void Hide();
    // Bound to a tap on the tip.
    void ChangeTip();

protected:
    void Awake() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void _ChangeTip();
    engine::Routine SwapTip();
    engine::Routine SwapImage();
};
