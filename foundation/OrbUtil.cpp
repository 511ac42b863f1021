#include "foundation/OrbUtil.h"

#include "engine/Camera.h"
#include "engine/DebugDraw.h"
#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/Physics.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "foundation/Localization.h"
#include "foundation/Util.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>

namespace {

// The colour's red, green and blue, keeping the element's own opacity.
void SetGraphicColor(engine::ui::Graphic& g, engine::Color c) {
    g.SetColor({c.r, c.g, c.b, g.GetColor().a});
}

void SetGraphicAlpha(engine::ui::Graphic& g, float a) {
    engine::Color color = g.GetColor();
    color.a = a;
    g.SetColor(color);
}

// A composite format's "{0}", "{1}", ... replaced by the arguments; other text as it is.
std::string Compose(std::string_view format, std::initializer_list<std::string> args) {
    std::string out;
    const std::vector<std::string> values(args);
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            const std::size_t end = format.find('}', i);
            if (end != std::string_view::npos && end > i + 1) {
                const std::string_view index = format.substr(i + 1, end - i - 1);
                if (std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    const std::size_t n = std::stoul(std::string(index));
                    if (n < values.size()) {
                        out += values[n];
                        i = end;
                        continue;
                    }
                }
            }
        }
        out.push_back(format[i]);
    }
    return out;
}

std::string OneDecimal(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(value));
    return text;
}

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof(text), value < 0 ? "-%02d" : "%02d", value < 0 ? -value : value);
    return text;
}

void ForEachGraphic(engine::GameObject& w, const std::function<void(engine::ui::Graphic&)>& visit) {
    for (const auto& graphic : w.GetComponentsInChildren<engine::ui::Graphic>()) {
        visit(*graphic);
    }
}

engine::Handle<engine::GameObject> HandleOf(engine::GameObject& object) {
    return engine::Handle<engine::GameObject>(
        std::static_pointer_cast<engine::GameObject>(object.shared_from_this()));
}

} // namespace

Fix64Vector3 OrbUtil::ConvertFix64(engine::Vector3 v) {
    return {Fix64::FromFloat(v.x), Fix64::FromFloat(v.y), Fix64::FromFloat(v.z)};
}

Fix64Vector2 OrbUtil::ConvertFix64(engine::Vector2 v) {
    return {Fix64::FromFloat(v.x), Fix64::FromFloat(v.y)};
}

Fix64Quaternion OrbUtil::ConvertFix64(engine::Quaternion q) {
    return {Fix64::FromFloat(q.x), Fix64::FromFloat(q.y), Fix64::FromFloat(q.z), Fix64::FromFloat(q.w)};
}

engine::Vector3 OrbUtil::Convert(const Fix64Vector3& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

engine::Vector2 OrbUtil::Convert(const Fix64Vector2& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

engine::Quaternion OrbUtil::Convert(const Fix64Quaternion& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

void OrbUtil::AttachAndCleanLocal(engine::GameObject& parent, engine::GameObject& child) {
    child.SetParent(HandleOf(parent), false);
    child.GetTransform().SetLocalPose(engine::Vector3::Zero(), engine::Quaternion::Identity(),
                                      engine::Vector3::One());
}

void OrbUtil::AttachAndKeepLocal(engine::GameObject& parent, engine::GameObject& child) {
    engine::Transform& t = child.GetTransform();
    const engine::Vector3 position = t.GetLocalPosition();
    const engine::Quaternion rotation = t.GetLocalRotation();
    const engine::Vector3 scale = t.GetLocalScale();
    child.SetParent(HandleOf(parent));
    t.SetLocalPose(position, rotation, scale);
}

engine::Handle<engine::GameObject> OrbUtil::FindChild(const engine::GameObject* ob, std::string_view name) {
    if (ob == nullptr) {
        return engine::GameObject::Find("/" + std::string(name));
    }
    if (name.empty() || name.find('/') != std::string_view::npos) {
        return ob->FindChild(name);
    }
    for (const auto& child : ob->GetChildren()) {
        if (child->GetName() == name) {
            return child;
        }
    }
    return nullptr;
}

engine::Handle<engine::GameObject> OrbUtil::FindChildDeep(const engine::GameObject* ob,
                                                          std::string_view name) {
    if (auto found = FindChild(ob, name)) {
        return found;
    }
    if (ob == nullptr) {
        return nullptr;
    }
    for (const auto& child : ob->GetChildren()) {
        if (auto found = FindChildDeep(child.Get(), name)) {
            return found;
        }
    }
    return nullptr;
}

engine::Handle<engine::GameObject> OrbUtil::FindChildPath(const engine::GameObject* ob,
                                                          std::string_view path) {
    engine::Handle<engine::GameObject> at;
    const engine::GameObject* from = ob;
    bool first = true;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            continue;
        }
        at = FindChild(first ? ob : from, part);
        first = false;
        if (!at) {
            return nullptr;
        }
        from = at.Get();
    }
    if (first && ob != nullptr) {
        return HandleOf(const_cast<engine::GameObject&>(*ob));
    }
    return at;
}

std::string OrbUtil::GetObjectPath(const engine::GameObject& ob) {
    std::string path = "/" + ob.GetName();
    for (const engine::GameObject* at = ob.GetParentObject(); at != nullptr; at = at->GetParentObject()) {
        path = "/" + at->GetName() + path;
    }
    return path;
}

void OrbUtil::SetLayer(engine::GameObject& ob, int layer) {
    ob.SetLayer(layer);
    for (const auto& child : ob.GetChildren()) {
        SetLayer(*child, layer);
    }
}

void OrbUtil::SetToClildrenCenterPosition(engine::Transform& t) {
    const auto children = t.GetGameObject().GetChildren();
    if (children.empty()) {
        return;
    }
    std::vector<engine::Vector3> positions;
    positions.reserve(children.size());
    for (const auto& child : children) {
        positions.push_back(child->GetTransform().GetPosition());
    }
    engine::Vector3 low = positions.front();
    engine::Vector3 high = positions.front();
    for (const engine::Vector3& p : positions) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    t.SetPosition((low + high) * 0.5f);
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->GetTransform().SetPosition(positions[i]);
    }
}

std::vector<Fix64Vector2> OrbUtil::CalcPointsV2(const engine::Transform& transform) {
    const auto children = transform.GetGameObject().GetChildren();
    std::vector<Fix64Vector2> points;
    points.reserve(children.size());
    for (const auto& child : children) {
        points.push_back(Util::V3ConvertV2(ConvertFix64(child->GetTransform().GetPosition())));
    }
    return points;
}

void OrbUtil::DrowRect(engine::Vector3 min, engine::Vector3 max, engine::Color color) {
    engine::DebugDraw::SetColor(color);
    const engine::Vector3 corners[] = {
        {min.x, min.y, min.z}, {min.x, min.y, max.z}, {max.x, min.y, max.z}, {max.x, min.y, min.z}};
    for (std::size_t i = 0; i < 4; ++i) {
        engine::DebugDraw::DrawLine(corners[i], corners[(i + 1) % 4]);
    }
}

engine::Vector2 OrbUtil::RefToRealUI(engine::Vector2 refValue, float refWidth) {
    const float width = static_cast<float>(engine::Screen::GetWidth());
    if (width <= 0.0f) {
        return refValue; // no screen to scale to
    }
    return refValue * refWidth / width;
}

bool OrbUtil::WorldToUI(const engine::Camera& camera, engine::Vector3 thpos, float refWidth,
                        engine::Vector2 pixelOffset, engine::Vector2& screenPos) {
    screenPos = {0.0f, 0.0f};
    const engine::Vector3 pixel = camera.WorldToScreenPoint(thpos);
    if (pixel.z < 0.0f) {
        return false;
    }
    const float width = static_cast<float>(engine::Screen::GetWidth());
    const engine::Vector2 at{pixel.x - width * camera.GetViewport().x + pixelOffset.x,
                             pixel.y + pixelOffset.y};
    screenPos = RefToRealUI(at, refWidth);
    return true;
}

engine::Vector2 OrbUtil::WorldToUIPos(const engine::Camera& camera, engine::Vector3 thpos) {
    const engine::Vector3 pixel = camera.WorldToScreenPoint(thpos);
    const float width = static_cast<float>(engine::Screen::GetWidth());
    const float pixelWidth = camera.GetPixelWidth();
    const float pixelHeight = camera.GetPixelHeight();
    if (pixelWidth <= 0.0f || pixelHeight <= 0.0f) {
        return {};
    }
    return {(pixel.x - width * camera.GetViewport().x) / pixelWidth, pixel.y / pixelHeight};
}

std::string OrbUtil::FormatTime(float secondTime) {
    const int h = static_cast<int>(secondTime / 3600.0f);
    const float r = secondTime - static_cast<float>(h) * 3600.0f;
    const int m = static_cast<int>(r / 60.0f);
    const int s = static_cast<int>(r - static_cast<float>(m) * 60.0f);
    return TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
}

std::string OrbUtil::FormatTimeLocalize(float secondTime, bool removeFrontZero, bool removeMinute,
                                        bool removeSecond) {
    const int h = static_cast<int>(secondTime / 3600.0f);
    const float r = secondTime - static_cast<float>(h) * 3600.0f;
    int m = static_cast<int>(r / 60.0f);
    const float exact = r - static_cast<float>(m) * 60.0f;
    int s = static_cast<int>(exact);
    float f = exact - static_cast<float>(s);
    const bool secondsDropped = removeMinute || removeSecond;
    if (secondsDropped) {
        s = 0;
        f = 0.0f;
    }
    if (removeMinute) {
        m = 0;
    }
    const std::string fraction = f >= 0.1f ? OneDecimal(f).substr(1) : std::string();
    const std::string secondsText = Compose("{0}{1}", {std::to_string(s), fraction});
    const std::string zeroText = f < 0.1f ? std::string("0") : OneDecimal(f);
    const auto term = [](std::string_view key) {
        return Localization::GetTranslation(key);
    };
    if (h == 0 && removeFrontZero) {
        if (m == 0) {
            return secondsDropped ? Compose(term("游戏/时间分"), {"0"})
                                  : Compose(term("游戏/时间秒"), {s == 0 ? zeroText : secondsText});
        }
        return secondsDropped ? Compose(term("游戏/时间分"), {std::to_string(m)})
                              : Compose(term("游戏/时间分秒"), {std::to_string(m), secondsText});
    }
    if (removeMinute) {
        return Compose(term("游戏/时间时"), {std::to_string(h)});
    }
    if (removeSecond) {
        return Compose(term("游戏/时间时分"), {std::to_string(h), std::to_string(m)});
    }
    return Compose(term("游戏/时间时分秒"), {std::to_string(h), std::to_string(m), secondsText});
}

float OrbUtil::GetPathesDistance(engine::Vector3 startPoint, std::span<const engine::Vector3> movePathes) {
    if (movePathes.empty()) {
        return 0.0f;
    }
    float total = engine::Vector3::Distance(startPoint, movePathes.front());
    for (std::size_t i = 1; i < movePathes.size(); ++i) {
        total += engine::Vector3::Distance(movePathes[i - 1], movePathes[i]);
    }
    return total;
}

void OrbUtil::MovePath(engine::Transform& trans, float moveDistance,
                       std::deque<engine::Vector3>& movePathes) {
    while (!movePathes.empty()) {
        const engine::Vector3 p = trans.GetPosition();
        const engine::Vector3 q = movePathes.front();
        const float d = engine::Vector3::Distance(p, q);
        if (moveDistance <= d) {
            // Standing on the point with nothing to move keeps the point (no 0 / 0).
            if (d > 0.0f) {
                trans.SetPosition(p + (q - p) * (moveDistance / d));
            }
            return;
        }
        trans.SetPosition(q);
        movePathes.pop_front();
        moveDistance -= d;
    }
}

std::vector<std::array<engine::Vector3, 2>> OrbUtil::ReflectMove(engine::Vector3& position,
                                                                 engine::Vector3& direction,
                                                                 float moveDistance, float borderSize,
                                                                 engine::LayerMask layerMask) {
    std::vector<std::array<engine::Vector3, 2>> bounces;
    for (int pass = 0; pass < 3 && moveDistance > 0.001f; ++pass) {
        const engine::Vector3 along = direction;
        float step = moveDistance;
        engine::Vector3 next = direction;
        if (const auto hit = engine::Physics::Raycast(engine::Ray(position, along), moveDistance + borderSize,
                                                      layerMask)) {
            bounces.push_back({hit->point, along});
            step = hit->distance - borderSize;
            const engine::Vector3 normal = engine::Vector3{hit->normal.x, 0.0f, hit->normal.z}.Normalized();
            next = engine::Vector3::Reflect(along, normal).Normalized();
        }
        position = position + along * step;
        direction = next;
        moveDistance -= step;
    }
    return bounces;
}

engine::Vector3 OrbUtil::RandomPos(engine::Vector3 center, float minDis, float maxDis) {
    engine::Random& random = engine::Engine::Current().GetRandom();
    const int angle = random.Range(0, 360);
    const float distance = random.Range(minDis, maxDis);
    return center + engine::Quaternion::AngleAxis(static_cast<float>(angle), engine::Vector3::Up()) *
                        engine::Vector3::Forward() * distance;
}

OrbBounds OrbUtil::TransformBounds(const OrbBounds& bounds, const engine::Matrix4x4& mat4x4) {
    const engine::Vector3 low = bounds.Min();
    const engine::Vector3 high = bounds.Max();
    engine::Vector3 min;
    engine::Vector3 max;
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 p{(corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y,
                                (corner & 4) != 0 ? high.z : low.z};
        const engine::Vector3 t = mat4x4.MultiplyPoint3x4(p);
        if (corner == 0) {
            min = max = t;
        } else {
            min = {std::min(min.x, t.x), std::min(min.y, t.y), std::min(min.z, t.z)};
            max = {std::max(max.x, t.x), std::max(max.y, t.y), std::max(max.z, t.z)};
        }
    }
    return {(min + max) * 0.5f, (max - min) * 0.5f};
}

void OrbUtil::SetWindowAlpha(engine::GameObject& w, float a) {
    ForEachGraphic(w, [a](engine::ui::Graphic& graphic) { graphic.SetAlpha(a); });
}

void OrbUtil::SetRGB(engine::Material& mat, engine::Color rgb) {
    const engine::Color old = mat.GetColor();
    mat.SetColor({rgb.r, rgb.g, rgb.b, old.a});
}

void OrbUtil::SetAlpha(engine::Material& mat, float a) {
    engine::Color color = mat.GetColor();
    color.a = a;
    mat.SetColor(color);
}

void OrbUtil::SetTextColor(engine::ui::Text& t, engine::Color c) {
    SetGraphicColor(t, c);
}

void OrbUtil::SetTextAlpha(engine::ui::Text& t, float a) {
    SetGraphicAlpha(t, a);
}

void OrbUtil::SetImageColor(engine::ui::Image& t, engine::Color c) {
    SetGraphicColor(t, c);
}

void OrbUtil::SetImageAlpha(engine::ui::Image& t, float a) {
    SetGraphicAlpha(t, a);
}

int OrbUtil::RandomProbability(std::span<const float> pros) {
    if (pros.empty()) {
        return -1;
    }
    if (pros.size() == 1) {
        return 0;
    }
    const float v = engine::Engine::Current().GetRandom().Value();
    float sum = 0.0f;
    for (std::size_t i = 0; i < pros.size(); ++i) {
        sum += pros[i];
        if (sum > v) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(pros.size()) - 1;
}

int OrbUtil::GetFlyImageNum(int addNum) {
    const int n = addNum;
    if (n < 0) {
        return n;
    }
    const auto up = [](float value) {
        return static_cast<int>(std::ceil(value));
    };
    int a = std::min(n, 10);
    if (n < 10) {
        return a;
    }
    a += n >= 50 ? 16 : up(static_cast<float>(n - 10) * 0.4f);
    if (n < 50) {
        return a;
    }
    a += n >= 100 ? 10 : up(static_cast<float>(n - 50) * 0.2f);
    if (n < 100) {
        return a;
    }
    a += n >= 200 ? 10 : up(static_cast<float>(n - 100) * 0.1f);
    if (n < 200) {
        return a;
    }
    a += up(static_cast<float>(n - 200) * 0.05f);
    return std::min(a, 50);
}

std::string OrbUtil::GetDeviceUUID() {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (running == nullptr) {
        Util::LogError("OrbUtil.GetDeviceUUID: no running engine");
        return {};
    }
    return running->GetPlayerPrefs().GetString(kDeviceUUIDKey);
}

void OrbUtil::SetDeviceUUID(std::string_view account) {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (running == nullptr) {
        Util::LogError("OrbUtil.SetDeviceUUID: no running engine; the device identity is not stored");
        return;
    }
    running->GetPlayerPrefs().SetString(kDeviceUUIDKey, account);
}
