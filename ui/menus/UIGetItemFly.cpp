/*
 * Runs the icon flight as a chain of delayed calls and tweens. Show takes copies from a growing
 * pool, gives each a ring point and two delays, and hands it to StartIcon, which schedules that
 * icon's whole path. 正在进行中 guards the shared pool and end point: it is set once the call is
 * accepted and cleared by one last delayed call timed after the final landing.
 */
#include "ui/menus/UIGetItemFly.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/Util.h"

#include <cmath>
#include <numbers>

namespace {

// A missing object or rectangle gives the zero vector.
engine::Vector2 LocalOf(const engine::Handle<engine::GameObject>& object) {
    const auto rect = object ? object->GetComponent<engine::ui::RectTransform>() : nullptr;
    return rect ? rect->GetAnchoredPosition() : engine::Vector2{};
}

void PlaceAt(const engine::Handle<engine::GameObject>& object, engine::Vector2 at) {
    if (const auto rect = object->GetComponent<engine::ui::RectTransform>()) {
        rect->SetAnchoredPosition(at);
    }
}

// The directions of a ring of n, in whole degrees.
std::vector<int> Ring(int n) {
    std::vector<int> directions;
    // Whole-number division: 13 directions are 27 degrees apart and end at 324. n must be at least
    // 1, which Show checks before any ring is made.
    const int step = 360 / n;
    for (int i = 0; i < n; ++i) {
        directions.push_back(i * step);
    }
    return directions;
}

} // namespace

bool UIGetItemFly::Show(const std::string& icon, int count, engine::Vector2 start,
                        std::function<void()> arrived) {
    if (正在进行中) {
        Util::LogWarning("正在进行中...");
        return false;
    }
    if (角度数量 < 1) {
        // A ring of no directions would divide by zero and place no icon.
        Util::LogError("UIGetItemFly: 角度数量 is " + std::to_string(角度数量) + " on " +
                       GetGameObject()->GetName() + "; no fly effect");
        return false;
    }
    if (!图标模板 || count <= 0) {
        return false;
    }
    // Set only after all the refusals, otherwise a refused call would block later ones.
    正在进行中 = true;
    // The pool grows to the largest count asked for and is reused; copies beyond the present count
    // stay hidden.
    while (static_cast<int>(图标些.size()) < count) {
        const auto copy = engine::GameObject::Instantiate(图标模板->GetGameObject(), GetGameObject());
        copy->SetActive(false);
        图标些.push_back(copy->GetComponent<engine::ui::Image>());
    }
    // Without an end transform the first copy's current position serves as the end. The list is
    // not empty here, because count is at least 1.
    结束位置 = 结束位置Transform ? 结束位置Transform->GetAnchoredPosition()
                                 : LocalOf(图标些.front()->GetGameObject());
    const std::string picture = icon.empty() ? 图标模板->GetSprite() : icon;
    mLastRings.clear();

    float delay2 = 0.0f;
    // A single icon uses the start as its ring point, so it rests there before flying to the end.
    if (count == 1) {
        图标些[0]->SetSprite(picture);
        图标些[0]->GetGameObject()->SetAsFirstSibling();
        StartIcon(图标些[0], 0.0f, 0.0f, start, start, arrived);
    } else {
        auto& random = engine::Engine::Current().GetRandom();
        const auto size = 图标模板->GetComponent<engine::ui::RectTransform>()->GetSize();
        // The radii scale with the icon's size: a 60 by 80 icon has a diagonal of 100, so ratios 1
        // and 2 put the first ring between 100 and 200.
        const float diagonal = std::sqrt(size.x * size.x + size.y * size.y);
        float inner = diagonal * 内半径比;
        float outer = diagonal * 外半径比;
        int n = 角度数量;
        float delay1 = 0.0f;
        // Caps the spread of the departures. With a delay of 0.05 and a cap of 0.6, 10 icons keep
        // 0.05, while 20 would need 1.0 and get 0.03 each.
        const bool capped = 第二阶段上限时间 < static_cast<float>(count) * 第二阶段延迟;
        const float delay2Step = capped ? 第二阶段上限时间 / static_cast<float>(count) : 第二阶段延迟;
        std::vector<int> directions = Ring(n);
        mLastRings.push_back(n);
        for (int index = count - 1; index >= 0; --index) {
            // A used-up ring is followed by a larger one with half as many directions again: 6, 9,
            // 13. So 15 icons fill two rings and the 16th opens the third, one increment further
            // out.
            if (directions.empty()) {
                n += n / 2;
                inner += diagonal * 半径增量;
                outer += diagonal * 半径增量;
                directions = Ring(n);
                mLastRings.push_back(n);
            }
            const auto& image = 图标些[static_cast<std::size_t>(index)];
            image->SetSprite(picture);
            image->GetGameObject()->SetAsFirstSibling();
            const auto pick = static_cast<std::size_t>(random.Range(0, static_cast<int>(directions.size())));
            const float a = static_cast<float>(directions[pick]);
            // Erasing the pick keeps a direction from being used twice in one ring.
            directions.erase(directions.begin() + static_cast<std::ptrdiff_t>(pick));
            // The spread is a share of the angle itself: at 0.2, direction 60 varies from 48 to
            // 72, and direction 0 does not vary.
            const float degrees = random.Range(a - a * 角度浮动, a + a * 角度浮动);
            const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
            const float radius = random.Range(inner, outer);
            const engine::Vector2 ringPoint{start.x + std::cos(radians) * radius,
                                            start.y + std::sin(radians) * radius};
            StartIcon(image, delay1, delay2, start, ringPoint, arrived);
            delay1 += 第一阶段总时间 / static_cast<float>(count);
            delay2 += delay2Step;
        }
    }
    // delay2 has already gone one step past the last icon's, so this falls after the last landing.
    // With the default times and 10 icons the total is 1.9 s, and the last icon lands at 1.8 s.
    const float total =
        第一阶段总时间 + delay2 + 移动到位置1的时间 + 移动到位置2之前的停留时间 + 移动到位置2的时间;
    const auto self = GetComponent<UIGetItemFly>();
    engine::Engine::Current().GetTweens().DelayedCall(GetGameObject(), total, [self] {
        if (!self) {
            return;
        }
        self->正在进行中 = false;
        for (const auto& copy : self->图标些) {
            if (copy) {
                copy->GetGameObject()->SetActive(false);
            }
        }
    });
    return true;
}

// Waits delay1, shows the icon at the start, moves it to its ring point, waits again and flies it
// to the end. The callbacks hold a handle to the component and stop if it is gone.
void UIGetItemFly::StartIcon(const engine::Handle<engine::ui::Image>& icon, float delay1, float delay2,
                             engine::Vector2 start, engine::Vector2 ringPoint,
                             const std::function<void()>& arrived) {
    const auto object = icon->GetGameObject();
    object->SetActive(false);
    auto& tweens = engine::Engine::Current().GetTweens();
    const auto self = GetComponent<UIGetItemFly>();
    tweens.DelayedCall(object, delay1, [self, object, start, ringPoint, delay2, arrived] {
        if (!self) {
            return;
        }
        PlaceAt(object, start);
        object->SetActive(true);
        auto& running = engine::Engine::Current().GetTweens();
        running.MoveLocal2D(object, ringPoint, self->移动到位置1的时间, self->移动到位置1的Tween);
        // Scheduled together with the first move, not after it, so the delay has to include that
        // move's time.
        running.DelayedCall(object, self->移动到位置1的时间 + delay2 + self->移动到位置2之前的停留时间,
                            [self, object, arrived] {
                                if (!self) {
                                    return;
                                }
                                engine::Engine::Current()
                                    .GetTweens()
                                    .MoveLocal2D(object, self->结束位置, self->移动到位置2的时间,
                                                 self->移动到位置2的Tween)
                                    ->OnComplete([object, arrived] {
                                        // Hidden before the callback runs, so `arrived` finds the
                                        // icon already gone from view.
                                        object->SetActive(false);
                                        if (arrived) {
                                            arrived();
                                        }
                                    });
                            });
    });
}

void UIGetItemFly::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(图标模板);
    visit(结束位置Transform);
    visit(图标些);
    visit(增加总量提示);
}
