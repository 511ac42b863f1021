#include "ui/common/UIRotation.h"

#include "engine/Engine.h"
#include "engine/Transform.h"

void UIRotation::Update() {
    const float delta = engine::Engine::Current().GetTime().GetDeltaTime();
    // Screen angles run counter-clockwise, so a clockwise spin turns by a negative angle about z.
    GetTransform().Rotate(engine::Vector3{0.0f, 0.0f, 1.0f}, -旋转速度 * delta);
}
