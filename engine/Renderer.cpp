#include "engine/Renderer.h"

#include "engine/Console.h"
#include "engine/Sprite.h"

#include <string>

namespace engine {

Renderer::Renderer(const Renderer& other)
    : Component(other)
    , mKind(other.mKind)
    , mMaterials(other.mMaterials)
    , mSortingLayer(other.mSortingLayer)
    , mSortingOrder(other.mSortingOrder) {
    for (auto& material : mMaterials) {
        if (material && material->IsInstance()) {
            material = material->MakeInstance();
        }
    }
}

std::shared_ptr<Material> Renderer::GetSharedMaterial() const {
    return mMaterials.empty() ? nullptr : mMaterials[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (mMaterials.empty()) {
        mMaterials.push_back(std::move(material));
    } else {
        mMaterials[0] = std::move(material);
    }
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    if (mMaterials.empty() || !mMaterials[0]) {
        SetSharedMaterial(Material("Default-Material").MakeInstance());
    }
    return GetMaterial(0);
}

std::shared_ptr<Material> Renderer::GetMaterial(int index) {
    if (index < 0 || index >= GetMaterialCount() || !mMaterials[static_cast<std::size_t>(index)]) {
        Console::Error("Renderer.GetMaterial: '" + GetName() + "' has no material at index " +
                       std::to_string(index) + " (it has " + std::to_string(GetMaterialCount()) + ")");
        return nullptr;
    }
    auto& material = mMaterials[static_cast<std::size_t>(index)];
    if (!material->IsInstance()) {
        material = material->MakeInstance();
    }
    return material;
}

void SpriteRenderer::Describe(DrawItem& item) const {
    if (mSprite) {
        item.picture = mSprite->GetName();
        item.pictureFile.assign(mSprite->GetFile().native());
    } else {
        item.picture.clear();
        item.pictureFile.clear();
    }
    item.color = item.color * mColor;
}

void ShapeRenderer::Describe(DrawItem& item) const {
    static constexpr const char* kNames[] = {"Quad", "Cube", "Sphere", "Capsule", "Cylinder"};
    item.picture.assign(kNames[static_cast<int>(mShape)]);
}

} // namespace engine
