#pragma once

// Renderer: base of the components that draw. A renderer draws while it is enabled and its object is
// active, for every camera whose culling mask holds the object's layer, in the order of its sorting
// layer, then its sorting order, then the hierarchy (parents before children, earlier siblings first).
//
// Materials: a renderer has a list of them, one per part it draws (a model and its planar shadow, for
// instance); the first is "the" material. A shared material is the asset as loaded, shared with every
// renderer that uses it. GetMaterial gives this renderer its own copy on first use (later calls answer
// the same copy), so changing it leaves the shared one and the other renderers alone. A clone of a
// renderer shares the shared materials and gets its own copies of own materials.

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ComponentSystem.h"
#include "engine/DrawList.h"
#include "engine/Material.h"

#include <memory>
#include <vector>

namespace engine {

class Renderer;
class RendererSystem final : public ComponentSystem<Renderer> {};

class Renderer : public Component {
public:
    RendererKind GetKind() const { return mKind; }

    // The first material.
    std::shared_ptr<Material> GetSharedMaterial() const;
    // Uses `material` as it is as the first material (dropping any own copy), keeping the others.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its first material, made now from the shared one when there is none yet
    // (an empty white material when the renderer has none at all).
    std::shared_ptr<Material> GetMaterial();
    // Whether GetMaterial has made an own copy of the first material.
    bool HasOwnMaterial() const {
        return !mMaterials.empty() && mMaterials[0] && mMaterials[0]->IsInstance();
    }

    // Every material, in order.
    const std::vector<std::shared_ptr<Material>>& GetSharedMaterials() const { return mMaterials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
        mMaterials = std::move(materials);
    }
    int GetMaterialCount() const { return static_cast<int>(mMaterials.size()); }
    // This renderer's own copy of material `index`, made now when there is none yet; null, with an error
    // logged, for an index the renderer has no material at.
    std::shared_ptr<Material> GetMaterial(int index);

    int GetSortingLayer() const { return mSortingLayer; }
    void SetSortingLayer(int layer) { mSortingLayer = layer; }
    int GetSortingOrder() const { return mSortingOrder; }
    void SetSortingOrder(int order) { mSortingOrder = order; }

    // Fills the parts of a draw item that belong to this kind of renderer (picture, points, tint).
    virtual void Describe(DrawItem& item) const { static_cast<void>(item); }
    // Whether there is anything to draw now (an effect that stopped has not).
    virtual bool IsVisible() const { return true; }

protected:
    explicit Renderer(RendererKind kind)
        : mKind(kind) {
        JoinsSystem<RendererSystem>();
    }
    Renderer(const Renderer& other);

private:
    RendererKind mKind;
    std::vector<std::shared_ptr<Material>> mMaterials;
    int mSortingLayer = 0;
    int mSortingOrder = 0;
};

// A picture, tinted by its colour.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer()
        : Renderer(RendererKind::Sprite) {}

    std::shared_ptr<class Sprite> GetSprite() const { return mSprite; }
    void SetSprite(std::shared_ptr<class Sprite> sprite) { mSprite = std::move(sprite); }
    Color GetColor() const { return mColor; }
    void SetColor(Color color) { mColor = color; }

    void Describe(DrawItem& item) const override;

private:
    std::shared_ptr<class Sprite> mSprite;
    Color mColor = Color::White();
};

// A solid of a given shape, shaded by its material: the stand-in for models.
class ShapeRenderer : public Renderer {
public:
    enum class Shape { Quad, Cube, Sphere, Capsule, Cylinder };

    explicit ShapeRenderer(Shape shape = Shape::Cube)
        : Renderer(RendererKind::Shape)
        , mShape(shape) {}

    Shape GetShape() const { return mShape; }
    void SetShape(Shape shape) { mShape = shape; }

    void Describe(DrawItem& item) const override;

private:
    Shape mShape;
};

} // namespace engine
