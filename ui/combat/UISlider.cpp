/*
 * UISlider forwards value, picture and tint to the engine's widgets and tolerates missing ones.
 * UIBlockSlider adds the layout: Awake measures the border and half a tick from the scene, and
 * SetMaxValue uses both to size the bar and place the ticks, so Awake has to run first. Ticks are
 * cloned from the first one and kept; a smaller maximum hides the surplus instead of destroying
 * it.
 */
#include "ui/combat/UISlider.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

UISlider::~UISlider() = default;

void UISlider::SetValue(float value) {
    if (滑动条) {
        滑动条->SetValue(value);
    }
}

float UISlider::GetValue() const {
    return 滑动条 ? 滑动条->GetValue() : 0.0f;
}

// A plain slider's layout does not depend on the maximum; UIBlockSlider overrides this.
void UISlider::SetMaxValue(float) {}

engine::Handle<engine::ui::Image> UISlider::FillImage() const {
    // The image the slider fills, or the fill area's own.
    if (滑动条 && 滑动条->GetFillRect()) {
        if (const auto image = 滑动条->GetFillRect()->GetGameObject()->GetComponent<engine::ui::Image>()) {
            return image;
        }
    }
    return 填充 ? 填充->GetGameObject()->GetComponent<engine::ui::Image>()
                : engine::Handle<engine::ui::Image>();
}

void UISlider::SetSprite(const std::string& sprite) {
    if (const auto image = FillImage()) {
        image->SetSprite(sprite);
    }
}

void UISlider::SetFillColor(engine::Color color) {
    if (const auto image = FillImage()) {
        image->SetColor(color);
    }
}

std::string UISlider::GetSprite() const {
    const auto image = FillImage();
    return image ? image->GetSprite() : std::string();
}

void UISlider::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(填充);
    visit(滑动条);
}

UIBlockSlider::~UIBlockSlider() = default;

void UIBlockSlider::Awake() {
    const auto own = GetGameObject()->GetComponent<engine::ui::RectTransform>();
    if (own && 填充) {
        // Taken before SetMaxValue resizes anything: a 100 wide bar with a 92 wide fill has a
        // border of 4 on each side.
        边宽 = (own->GetSize().x - 填充->GetSize().x) * 0.5f;
    }
    if (!竖条.empty() && 竖条.front()) {
        if (const auto tick = 竖条.front()->GetGameObject()->GetComponent<engine::ui::RectTransform>()) {
            竖条宽的一半 = tick->GetSize().x * 0.5f;
        }
    }
}

void UIBlockSlider::VisitReferences(engine::ReferenceVisitor& visit) {
    UISlider::VisitReferences(visit);
    for (auto& tick : 竖条) {
        visit(tick);
    }
}

void UIBlockSlider::SetMaxValue(float maxValue) {
    // Keeps n above zero, which the divisions by n below rely on.
    if (每块代表的值 <= 0 || maxValue <= 0.0f) {
        return;
    }
    float n = maxValue / static_cast<float>(每块代表的值);
    float w = 每块最长长度_规则优先级4;
    if (w <= 0.0f) {
        w = 填充 ? 填充->GetSize().x / n : 0.0f;
    }
    // The rules run from weakest to strongest, so a later one overrides an earlier one. With the
    // default fields, 100 health gives 4 blocks of 15, total 60, raised to 90 with blocks of 22.5.
    // 1000 health gives 40 blocks, total 600, cut to 120 with blocks of 3, then widened to 4, so
    // the total ends at 160, past the longest bar.
    float total = n * w;
    if (最短长度_规则优先级3 > 0.0f && total < 最短长度_规则优先级3) {
        total = 最短长度_规则优先级3;
        w = total / n;
    }
    if (最长长度_规则优先级2 > 0.0f && total > 最长长度_规则优先级2) {
        total = 最长长度_规则优先级2;
        w = total / n;
    }
    if (每块最短长度_规则优先级1 > 0.0f && w < 每块最短长度_规则优先级1) {
        w = 每块最短长度_规则优先级1;
        total = n * w;
    }
    if (const auto own = GetGameObject()->GetComponent<engine::ui::RectTransform>()) {
        own->SetSizeWithCurrentAnchors(engine::ui::RectAxis::Horizontal, 2.0f * 边宽 + total);
    }
    float x = w;
    if (w <= 第一条竖线修正的每块宽度) {
        // Only the start moves, but later ticks are stepped from it, so all shift alike: w = 4 and
        // a half tick of 1 give 3, 7, 11.
        x = w - 竖条宽的一半;
        n = total / w;
    }
    // Ticks mark inner block boundaries only. 4 blocks need 3 ticks; 5.2 blocks give m = 4.2, so i
    // runs from 0 to 4 and the fifth tick closes the last full block.
    const float m = n - 1.0f;
    if (竖条.empty() || !竖条.front()) {
        mShownTicks = 0;
        return;
    }
    const auto first = 竖条.front()->GetGameObject();
    while (static_cast<float>(竖条.size()) < m) {
        const auto copy = engine::GameObject::Instantiate(first, first->GetParent());
        竖条.push_back(copy->GetComponent<engine::ui::Image>());
    }
    int i = 0;
    for (; static_cast<float>(i) < m; ++i) {
        const auto& tick = 竖条[static_cast<std::size_t>(i)];
        tick->GetGameObject()->SetActive(true);
        const auto rect = tick->GetGameObject()->GetComponent<engine::ui::RectTransform>();
        rect->SetAnchoredPosition({x, rect->GetAnchoredPosition().y});
        x += w;
    }
    mShownTicks = i;
    for (std::size_t j = static_cast<std::size_t>(i); j < 竖条.size(); ++j) {
        if (竖条[j]) {
            竖条[j]->GetGameObject()->SetActive(false);
        }
    }
}
