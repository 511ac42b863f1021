#include "engine/Renderer.h"

#include "engine/Sprite.h"

namespace engine {

Renderer::Renderer(const Renderer& other)
    : Component(other)
    , mKind(other.mKind)
    , mMaterial(other.HasOwnMaterial() ? other.mMaterial->MakeInstance() : other.mMaterial)
    , mSortingLayer(other.mSortingLayer)
    , mSortingOrder(other.mSortingOrder) {}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    mMaterial = std::move(material);
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    if (!mMaterial) {
        mMaterial = Material("Default-Material").MakeInstance();
    } else if (!mMaterial->IsInstance()) {
        mMaterial = mMaterial->MakeInstance();
    }
    return mMaterial;
}

void SpriteRenderer::Describe(DrawItem& item) const {
    item.picture = mSprite ? mSprite->GetName() : std::string();
    item.color = item.color * mColor;
}

void ShapeRenderer::Describe(DrawItem& item) const {
    static constexpr const char* kNames[] = {"Quad", "Cube", "Sphere", "Capsule", "Cylinder"};
    item.picture = kNames[static_cast<int>(mShape)];
}

} // namespace engine
