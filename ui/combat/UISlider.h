#pragma once

// UISlider: a thin wrapper around the engine's slider that the health bars fill (values 0 to 1), and
// UIBlockSlider, a slider whose width follows a unit's maximum health and which draws a vertical tick
// at every block of `每块代表的值` health. Four rules, strongest first, bound the layout: the shortest
// block, the longest bar, the shortest bar, and the block width when no other rule applies; a rule of
// 0 or less is off.

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <string>
#include <vector>

namespace engine::ui {
class Image;
class RectTransform;
class Slider;
} // namespace engine::ui

class UISlider : public engine::Component {
public:
    ~UISlider() override;

    engine::Handle<engine::ui::RectTransform> 填充;
    engine::Handle<engine::ui::Slider> 滑动条;

    virtual void SetValue(float value);
    virtual float GetValue() const;
    virtual void SetMaxValue(float maxValue);
    // The picture of the bar: the fill's image.
    virtual void SetSprite(const std::string& sprite);
    virtual std::string GetSprite() const;
    // The tint of the fill (the bar pictures are plain bars, told apart by colour).
    void SetFillColor(engine::Color color);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
    engine::Handle<engine::ui::Image> FillImage() const;
};

class UIBlockSlider final : public UISlider {
public:
    ~UIBlockSlider() override;

    float 每块最短长度_规则优先级1 = 4.0f;
    float 最长长度_规则优先级2 = 120.0f;
    float 最短长度_规则优先级3 = 90.0f;
    float 每块最长长度_规则优先级4 = 15.0f;
    int 每块代表的值 = 25;
    float 第一条竖线修正的每块宽度 = 6.0f;
    std::vector<engine::Handle<engine::ui::Image>> 竖条;
    float 边宽 = 0.0f;
    float 竖条宽的一半 = 0.0f;

    void SetMaxValue(float maxValue) override;

    // The ticks placed by the last layout.
    int shownTicks() const { return mShownTicks; }

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    int mShownTicks = 0;
};
