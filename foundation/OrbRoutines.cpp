// OrbUtil's routines over several frames: window fades, the ghost copy, drops, spins and slides.

#include "engine/Engine.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Listener.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "math/Fix64.h"

#include <algorithm>
#include <memory>

namespace {

using engine::Handle;
using engine::ui::Graphic;

float FrameDelta() {
    return engine::Engine::Current().GetTime().GetDeltaTime();
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// The interface elements of `w` and its active descendants, collected once.
std::vector<Handle<Graphic>> Renderers(const Handle<engine::GameObject>& w) {
    return w ? w->GetComponentsInChildren<Graphic>() : std::vector<Handle<Graphic>>();
}

bool Spared(const Graphic& graphic) {
    return graphic.GetName().ends_with("NoFade");
}

Fix64Vector3 Bezier(Fix64 s, const Fix64Vector3& p0, const Fix64Vector3& p1, const Fix64Vector3& p2) {
    const Fix64 u = Fix64::One - s;
    return p0 * (u * u) + p1 * (Fix64(2) * s * u) + p2 * (s * s);
}

engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

void PreRotate(engine::GameObject& node, engine::Vector3 axis, float degrees) {
    engine::Transform& t = node.GetTransform();
    t.SetRotation(engine::Quaternion::AngleAxis(degrees, axis) * t.GetRotation());
}

} // namespace

engine::Routine OrbUtil::FadeInWindow(Handle<engine::GameObject> w, float t,
                                      std::function<void()> afterFadeIn) {
    const auto renderers = Renderers(w);
    float elapsed = 0.0f;
    for (;;) {
        elapsed += FrameDelta();
        const bool done = elapsed >= t;
        const float alpha = done ? 1.0f : Clamp01(elapsed / t);
        for (const auto& renderer : renderers) {
            if (renderer) {
                renderer->SetAlpha(alpha);
            }
        }
        if (done) {
            if (afterFadeIn) {
                afterFadeIn();
            }
            co_return;
        }
        co_yield nullptr;
    }
}

engine::Routine OrbUtil::FadeOutWindow(Handle<engine::GameObject> w, float t,
                                       std::function<void()> afterFadeOut) {
    const auto renderers = Renderers(w);
    float elapsed = 0.0f;
    for (;;) {
        elapsed += FrameDelta();
        if (elapsed >= t) {
            for (const auto& renderer : renderers) {
                if (renderer && !Spared(*renderer)) {
                    renderer->SetAlpha(0.0f);
                }
            }
            if (afterFadeOut) {
                afterFadeOut();
            }
            co_return;
        }
        for (const auto& renderer : renderers) {
            if (renderer) {
                renderer->SetAlpha(1.0f - Clamp01(elapsed / t));
            }
        }
        co_yield nullptr;
    }
}

engine::Routine OrbUtil::CloneAndBlurScaleWindow(Handle<engine::GameObject> ow, float t,
                                                 engine::Vector2 scale, std::function<void()> afterBlur) {
    if (!ow) {
        co_return;
    }
    Handle<engine::GameObject> copy = engine::GameObject::Instantiate(ow, ow->GetParent());
    if (!copy) {
        co_return;
    }
    for (const auto& image : copy->GetComponentsInChildren<engine::ui::Image>()) {
        image->SetRaycastTarget(false); // the ghost never takes touches
    }
    auto renderers = std::make_shared<std::vector<Handle<Graphic>>>(Renderers(copy));
    engine::Engine::Current()
        .GetTweens()
        .Value(copy, t, engine::Ease::OutQuart)
        ->OnUpdate([renderers, copy, scale](float f) {
            bool faded = false;
            for (const auto& renderer : *renderers) {
                if (renderer && !Spared(*renderer)) {
                    renderer->SetAlpha(1.0f - f);
                    faded = true;
                }
            }
            if (faded && copy) {
                copy->GetTransform().SetLocalScale(
                    {1.0f + (scale.x - 1.0f) * f, 1.0f + (scale.y - 1.0f) * f, 0.0f});
            }
        });
    co_yield engine::WaitForSeconds(t);
    if (copy) {
        copy->Destroy();
    }
    if (afterBlur) {
        afterBlur();
    }
}

engine::Routine OrbUtil::DropBezierPath(Handle<engine::GameObject> node, engine::Vector3 startPos,
                                        engine::Vector3 endPos, float height, float time1, float prop1,
                                        float time2, float prop2) {
    const float k = prop1 + prop2 * (1.0f - prop1);
    engine::Vector3 pos1 = Lerp(startPos, endPos, prop1);
    pos1.y = Lerp(startPos.y, height, k != 0.0f ? prop1 / k : 0.0f);
    engine::Vector3 heightPos = Lerp(startPos, endPos, k);
    heightPos.y = height;
    float elapsed = 0.0f;
    while (elapsed < time1) {
        if (node) {
            node->GetTransform().SetPosition(Lerp(startPos, pos1, elapsed / time1));
        }
        co_yield nullptr;
        elapsed += FrameDelta();
    }
    if (node) {
        node->GetTransform().SetPosition(pos1);
    }
    elapsed = 0.0f;
    const Fix64Vector3 p0 = ConvertFix64(pos1);
    const Fix64Vector3 p1 = ConvertFix64(heightPos);
    const Fix64Vector3 p2 = ConvertFix64(endPos);
    while (elapsed < time2) {
        if (node) {
            node->GetTransform().SetPosition(
                Convert(Bezier(Fix64::FromFloat(Clamp01(elapsed / time2)), p0, p1, p2)));
        }
        co_yield nullptr;
        elapsed += FrameDelta();
    }
    if (node) {
        node->GetTransform().SetPosition(endPos);
    }
}

engine::Routine OrbUtil::DropBezierPath(Handle<engine::GameObject> node, engine::Vector3 startPos,
                                        engine::Vector3 endPos, float height, float time) {
    engine::Vector3 middle = (startPos + endPos) * 0.5f;
    middle.y = height;
    const Fix64Vector3 p0 = ConvertFix64(startPos);
    const Fix64Vector3 p1 = ConvertFix64(middle);
    const Fix64Vector3 p2 = ConvertFix64(endPos);
    float elapsed = 0.0f;
    while (elapsed < time) {
        if (node) {
            node->GetTransform().SetPosition(
                Convert(Bezier(Fix64::FromFloat(Clamp01(elapsed / time)), p0, p1, p2)));
        }
        co_yield nullptr;
        elapsed += FrameDelta();
    }
    if (node) {
        node->GetTransform().SetPosition(endPos);
    }
}

engine::Routine OrbUtil::Rotation(Handle<engine::GameObject> node, engine::Vector3 rotationAxis,
                                  float rotationSpeed, float time) {
    const int start = engine::Engine::Current().GetRandom().Range(0, 360);
    if (node) {
        PreRotate(*node, rotationAxis, static_cast<float>(start));
    }
    float elapsed = 0.0f;
    while (elapsed < time) {
        if (node) {
            PreRotate(*node, rotationAxis, rotationSpeed * FrameDelta());
        }
        co_yield nullptr;
        elapsed += FrameDelta();
    }
}

engine::Routine OrbUtil::DropMoveOnGround(Handle<engine::GameObject> node, engine::Vector3 dropDir,
                                          float moveDistance, float borderSize, engine::Vector3 rotationAxis,
                                          float rotationAngle, float time) {
    engine::Engine& running = engine::Engine::Current();
    const int obstacle = running.GetLayers().NameToLayer("SceneObstacle");
    if (obstacle < 0) {
        Util::LogError("OrbUtil.DropMoveOnGround: there is no layer named SceneObstacle");
        co_return;
    }
    struct Drop {
        engine::Vector3 direction;
        float lastV = 0.0f;
        bool dropping = true;
    };
    auto drop = std::make_shared<Drop>();
    drop->direction = dropDir;
    const engine::LayerMask mask = engine::Layers::MaskOf(obstacle);
    running.GetTweens()
        .Value(node, time, engine::Ease::OutQuart)
        ->OnUpdate([=](float v) {
            if (!node) {
                return;
            }
            engine::Transform& t = node->GetTransform();
            engine::Vector3 position = t.GetPosition();
            ReflectMove(position, drop->direction, (v - drop->lastV) * moveDistance, borderSize, mask);
            t.SetPosition(position);
            PreRotate(*node, rotationAxis, (v - drop->lastV) * rotationAngle);
            drop->lastV = v;
        })
        .OnComplete([drop] { drop->dropping = false; });
    while (drop->dropping && node) {
        co_yield nullptr;
    }
}

namespace {

void Slide(Handle<engine::ui::RectTransform> trans, bool onX, float from, float to, float startAlpha,
           float endAlpha, float time, engine::Ease ease, std::function<void()> onComplete) {
    if (!trans) {
        Util::LogError("OrbUtil.UIMove: no element to slide");
        return;
    }
    engine::Vector2 position = trans->GetAnchoredPosition();
    (onX ? position.x : position.y) = from;
    trans->SetAnchoredPosition(position);
    Handle<engine::GameObject> node = trans->GetGameObject();
    const auto renderers = Renderers(node);
    for (const auto& renderer : renderers) {
        renderer->SetAlpha(startAlpha);
    }
    engine::Tweens& tweens = engine::Engine::Current().GetTweens();
    if (onX) {
        tweens.Cancel(*node);
    }
    const auto apply = [trans, renderers, onX, from, to, startAlpha, endAlpha](float v) {
        v = Clamp01(v);
        for (const auto& renderer : renderers) {
            if (renderer) {
                renderer->SetAlpha(startAlpha + (endAlpha - startAlpha) * v);
            }
        }
        if (trans) {
            engine::Vector2 now = trans->GetAnchoredPosition();
            (onX ? now.x : now.y) = from + (to - from) * v;
            trans->SetAnchoredPosition(now);
        }
    };
    tweens.Value(node, time, ease)->OnUpdate(apply).OnComplete([apply, onComplete = std::move(onComplete)] {
        apply(1.0f);
        Listener::Fire(onComplete);
    });
}

} // namespace

void OrbUtil::UIMoveX(Handle<engine::ui::RectTransform> trans, float startx, float endx, float startAlpha,
                      float endAlpha, float time, engine::Ease tween, std::function<void()> onComplete) {
    Slide(std::move(trans), true, startx, endx, startAlpha, endAlpha, time, tween, std::move(onComplete));
}

void OrbUtil::UIMoveY(Handle<engine::ui::RectTransform> trans, float starty, float endy, float startAlpha,
                      float endAlpha, float time, engine::Ease tween, std::function<void()> onComplete) {
    Slide(std::move(trans), false, starty, endy, startAlpha, endAlpha, time, tween, std::move(onComplete));
}
