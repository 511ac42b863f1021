#include "engine/DebugDraw.h"

#include "engine/Engine.h"

namespace engine {
namespace {

Color sColor = Color::White();

} // namespace

void DebugDraw::SetColor(Color color) {
    sColor = color;
}

Color DebugDraw::GetColor() {
    return sColor;
}

void DebugDraw::DrawLine(Vector3 from, Vector3 to) {
    if (Engine* engine = Engine::TryCurrent()) {
        engine->GetFrameLog().debugLines.push_back({from, to, sColor});
    }
}

} // namespace engine
