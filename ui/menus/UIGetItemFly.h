#pragma once

// UIGetItemFly: the fly effect of received items. Copies of an icon scatter from a start point onto
// rings of directions around it, then fly one after the other to the end point; a callback runs as each
// arrives. One effect at a time: a second Show while one runs is refused with a warning. A ring needs at
// least one direction: with 角度数量 below 1 nothing flies (logged). Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Tween.h"
#include "engine/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <string>
#include <vector>

class UIGetItemFly final : public engine::Component {
public:
    engine::Handle<engine::ui::Image> 图标模板;
    engine::Handle<engine::ui::RectTransform> 结束位置Transform;
    float 第一阶段总时间 = 0.5f;
    float 第二阶段延迟 = 0.05f;
    float 第二阶段上限时间 = 0.6f;
    int 角度数量 = 6;
    float 角度浮动 = 0.2f;
    float 内半径比 = 1.0f;
    float 外半径比 = 2.0f;
    float 半径增量 = 1.0f;
    float 移动到位置1的时间 = 0.3f;
    engine::Ease 移动到位置1的Tween = engine::Ease::OutQuad;
    float 移动到位置2之前的停留时间 = 0.2f;
    float 移动到位置2的时间 = 0.4f;
    engine::Ease 移动到位置2的Tween = engine::Ease::InQuad;
    bool 正在进行中 = false;
    engine::Vector2 结束位置;
    std::vector<engine::Handle<engine::ui::Image>> 图标些;

    // The rising label of the amount added: "+n" at the start point, up in three stages (fading in,
    // holding, fading out), then hidden. Not blocked by a running effect; a new label restarts it.
    engine::Handle<engine::ui::Text> 增加总量提示;
    float 增加总量位移1 = 30.0f;
    float 增加总量时间1 = 0.2f;
    float 增加总量位移2 = 20.0f;
    float 增加总量时间2 = 0.6f;
    float 增加总量位移3 = 30.0f;
    float 增加总量时间3 = 0.3f;

    // Flies `count` copies of `icon` (a sprite name; empty: the template's) from `start` (local to this
    // widget) to the end; `arrived` runs once per icon. False when refused (running, or no directions).
    bool Show(const std::string& icon, int count, engine::Vector2 start, std::function<void()> arrived);

    // Raises the amount label with n at `start` (local to this widget); nothing without a label.
    void ShowAddNum(int n, engine::Vector2 start);

    // The number of directions of each ring the last effect used (for the layout's tuning and tests).
    const std::vector<int>& LastRings() const { return mLastRings; }

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void StartIcon(const engine::Handle<engine::ui::Image>& icon, float delay1, float delay2,
                   engine::Vector2 start, engine::Vector2 ringPoint, const std::function<void()>& arrived);

    std::vector<int> mLastRings;
};
