// The amount label of the fly effect: "+n" rising from the start point in three stages.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/OrbUtil.h"
#include "ui/menus/UIGetItemFly.h"

#include <string>

// Each stage starts the next from its completion callback, so the heights and times add up. From y
// = 100 with the default values the label passes 130 and 150 and ends at 180, after 0.2 + 0.6 +
// 0.3 = 1.1 s.
void UIGetItemFly::ShowAddNum(int n, engine::Vector2 start) {
    if (!增加总量提示) {
        return;
    }
    const auto label = 增加总量提示->GetGameObject();
    const auto rect = label->GetComponent<engine::ui::RectTransform>();
    if (!rect) {
        return;
    }
    // A label still rising from the last call starts again from here.
    engine::Engine::Current().GetTweens().Cancel(*label);
    增加总量提示->SetText("+" + std::to_string(n));
    // Moved behind its siblings in the order, so icon copies added to the same parent do not come
    // after it.
    label->SetAsLastSibling();
    rect->SetAnchoredPosition(start);
    label->SetActive(true);
    const auto self = GetComponent<UIGetItemFly>();
    const float y1 = start.y + 增加总量位移1;
    OrbUtil::UIMoveY(rect, start.y, y1, 0.0f, 1.0f, 增加总量时间1, engine::Ease::Linear, [self, rect, y1] {
        // The component or the label may be destroyed between stages; the chain then ends without
        // touching either.
        if (!self || !rect) {
            return;
        }
        const float y2 = y1 + self->增加总量位移2;
        OrbUtil::UIMoveY(rect, y1, y2, 1.0f, 1.0f, self->增加总量时间2, engine::Ease::Linear,
                         [self, rect, y2] {
                             if (!self || !rect) {
                                 return;
                             }
                             OrbUtil::UIMoveY(rect, y2, y2 + self->增加总量位移3, 1.0f, 0.0f,
                                              self->增加总量时间3, engine::Ease::Linear, [rect] {
                                                  if (rect) {
                                                      rect->GetGameObject()->SetActive(false);
                                                  }
                                              });
                         });
    });
}
