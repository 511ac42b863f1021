#pragma once

// Material: how a renderer shades what it draws: a main colour ("_Color"), named colour, vector and
// matrix properties, and per texture ("_MainTex" by default) a scale and an offset.
//
// A material loaded from resources is shared by every renderer that uses it; changing it changes them
// all. Renderer::GetMaterial gives a renderer its own instance copy instead (see engine/Renderer.h).
//
// File form (".material", JSON): {"color": "RRGGBBAA", "colors": {"_TintColor": "RRGGBBAA"},
// "vectors": {"_Params": [x, y, z, w]}, "textureScale": [x, y], "textureOffset": [x, y]}; every member
// is optional.

#include "engine/Asset.h"
#include "engine/Color.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector2.h"
#include "engine/Vector4.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Material final : public Asset {
public:
    static constexpr std::string_view kMainColor = "_Color";
    static constexpr std::string_view kMainTexture = "_MainTex";

    explicit Material(std::string name)
        : Asset(std::move(name)) {}
    Material(const Material&) = default;

    // The main colour; white when unset.
    Color GetColor() const { return GetColor(kMainColor).value_or(Color::White()); }
    void SetColor(Color color) { SetColor(kMainColor, color); }

    std::optional<Color> GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color color);
    std::optional<Vector4> GetVector(std::string_view property) const;
    void SetVector(std::string_view property, Vector4 value);
    std::optional<Matrix4x4> GetMatrix(std::string_view property) const;
    void SetMatrix(std::string_view property, const Matrix4x4& value);
    // Any kind of property by that name.
    bool HasProperty(std::string_view property) const;

    Vector2 GetTextureScale(std::string_view texture = kMainTexture) const;
    void SetTextureScale(Vector2 scale, std::string_view texture = kMainTexture);
    Vector2 GetTextureOffset(std::string_view texture = kMainTexture) const;
    void SetTextureOffset(Vector2 offset, std::string_view texture = kMainTexture);

    // A renderer's own copy, named "<name> (Instance)".
    bool IsInstance() const { return mInstance; }
    std::shared_ptr<Material> MakeInstance() const;

    // From the file form; nothing (logged with `where`) when the text is not such a material.
    static std::shared_ptr<Material> Parse(std::string name, std::string_view text, std::string_view where);

private:
    struct TextureTransform {
        Vector2 scale = Vector2::One();
        Vector2 offset;
    };

    std::map<std::string, Color, std::less<>> mColors;
    std::map<std::string, Vector4, std::less<>> mVectors;
    std::map<std::string, Matrix4x4, std::less<>> mMatrices;
    std::map<std::string, TextureTransform, std::less<>> mTextures;
    bool mInstance = false;
};

} // namespace engine
