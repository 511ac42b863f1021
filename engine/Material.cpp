#include "engine/Material.h"

#include "engine/Console.h"
#include "platform/BoundedJson.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

template <class Map>
auto Find(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type> {
    const auto it = map.find(key);
    if (it == map.end()) {
        return std::nullopt;
    }
    return it->second;
}

template <class Map, class V>
void Put(Map& map, std::string_view key, V value) {
    const auto it = map.find(key);
    if (it != map.end()) {
        it->second = value;
    } else {
        map.emplace(std::string(key), value);
    }
}

Color ParseColor(const nlohmann::json& value) {
    if (!value.is_string()) {
        throw std::invalid_argument("a colour must be a hex text");
    }
    const auto color = Color::ParseHex(value.get<std::string>());
    if (!color) {
        throw std::invalid_argument("'" + value.get<std::string>() + "' is not a hex colour");
    }
    return *color;
}

std::vector<float> ParseFloats(const nlohmann::json& value, std::size_t count) {
    if (!value.is_array() || value.size() != count) {
        throw std::invalid_argument("expected " + std::to_string(count) + " numbers");
    }
    std::vector<float> out;
    for (const auto& item : value) {
        out.push_back(item.get<float>());
    }
    return out;
}

} // namespace

std::optional<Color> Material::GetColor(std::string_view property) const {
    return Find(mColors, property);
}
void Material::SetColor(std::string_view property, Color color) {
    Put(mColors, property, color);
}
std::optional<Vector4> Material::GetVector(std::string_view property) const {
    return Find(mVectors, property);
}
void Material::SetVector(std::string_view property, Vector4 value) {
    Put(mVectors, property, value);
}
std::optional<Matrix4x4> Material::GetMatrix(std::string_view property) const {
    return Find(mMatrices, property);
}
void Material::SetMatrix(std::string_view property, const Matrix4x4& value) {
    Put(mMatrices, property, value);
}

bool Material::HasProperty(std::string_view property) const {
    return mColors.contains(property) || mVectors.contains(property) || mMatrices.contains(property) ||
           mTextures.contains(property);
}

Vector2 Material::GetTextureScale(std::string_view texture) const {
    const auto found = Find(mTextures, texture);
    return found ? found->scale : Vector2::One();
}
void Material::SetTextureScale(Vector2 scale, std::string_view texture) {
    auto found = Find(mTextures, texture).value_or(TextureTransform{});
    found.scale = scale;
    Put(mTextures, texture, found);
}
Vector2 Material::GetTextureOffset(std::string_view texture) const {
    const auto found = Find(mTextures, texture);
    return found ? found->offset : Vector2::Zero();
}
void Material::SetTextureOffset(Vector2 offset, std::string_view texture) {
    auto found = Find(mTextures, texture).value_or(TextureTransform{});
    found.offset = offset;
    Put(mTextures, texture, found);
}

std::shared_ptr<Material> Material::MakeInstance() const {
    auto copy = std::make_shared<Material>(*this);
    if (!mInstance) {
        copy->SetName(GetName() + " (Instance)");
    }
    copy->mInstance = true;
    return copy;
}

std::shared_ptr<Material> Material::Parse(std::string name, std::string_view text, std::string_view where) {
    platform::JsonRefusal refusal = platform::JsonRefusal::None;
    const auto parsed = platform::ParseBoundedJson<nlohmann::json>(text, platform::kAssetJson, &refusal);
    if (!parsed) {
        Console::Error("Material: '" + std::string(where) + "' cannot be read: the text is " +
                       std::string(platform::JsonRefusalText(refusal)));
        return nullptr;
    }
    try {
        const nlohmann::json& json = *parsed;
        if (!json.is_object()) {
            throw std::invalid_argument("the file is not a JSON object");
        }
        auto material = std::make_shared<Material>(std::move(name));
        if (json.contains("color")) {
            material->SetColor(ParseColor(json.at("color")));
        }
        if (json.contains("colors")) {
            for (const auto& [key, value] : json.at("colors").items()) {
                material->SetColor(key, ParseColor(value));
            }
        }
        if (json.contains("vectors")) {
            for (const auto& [key, value] : json.at("vectors").items()) {
                const auto v = ParseFloats(value, 4);
                material->SetVector(key, {v[0], v[1], v[2], v[3]});
            }
        }
        if (json.contains("textureScale")) {
            const auto v = ParseFloats(json.at("textureScale"), 2);
            material->SetTextureScale({v[0], v[1]});
        }
        if (json.contains("textureOffset")) {
            const auto v = ParseFloats(json.at("textureOffset"), 2);
            material->SetTextureOffset({v[0], v[1]});
        }
        return material;
    } catch (const std::exception& e) {
        Console::Error("Material: '" + std::string(where) + "' cannot be read: " + e.what());
        return nullptr;
    }
}

} // namespace engine
