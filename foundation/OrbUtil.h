#pragma once

// OrbUtil: the static helpers between the game's own values and the engine's scene, interface and
// preference services: conversions between the fixed-point, the game's float and the engine's types;
// reparenting and searching scene nodes; world positions on the interface; durations as text; stepping
// along paths and bouncing off obstacles; colours and opacity of materials and interface elements; the
// device identity, kept in the persistent preference "DeviceUUID" (the account of the device login; the
// binding screens store the identity the server hands out). The window fades and motion routines are in
// foundation/OrbRoutines.h.
//
// Main thread only, apart from the pure conversions and text formatters. The identity is a credential:
// nothing here writes it to a log.

#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Matrix4x4.h"
#include "engine/Quaternion.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "math/CSQuaternion.h"
#include "math/CSVector2.h"
#include "math/CSVector3.h"
#include "math/Fix64Quaternion.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"

#include <array>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Camera;
class Material;
class Transform;
namespace ui {
class Image;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

// An axis-aligned box by its centre and half sizes.
struct OrbBounds {
    engine::Vector3 center;
    engine::Vector3 extents;
    engine::Vector3 Min() const { return center - extents; }
    engine::Vector3 Max() const { return center + extents; }
};

class OrbUtil {
public:
    OrbUtil() = delete;

    static constexpr std::string_view kDeviceUUIDKey = "DeviceUUID";
    // Half-transparent grey, for dead players' tints.
    static constexpr engine::Color DeadColor{0.5f, 0.5f, 0.5f, 0.5f};

    // --- conversions (each component on its own) ---
    static Fix64Vector3 ConvertFix64(engine::Vector3 v);
    static Fix64Vector2 ConvertFix64(engine::Vector2 v);
    static Fix64Quaternion ConvertFix64(engine::Quaternion q);
    static engine::Vector3 Convert(const Fix64Vector3& v);
    static engine::Vector2 Convert(const Fix64Vector2& v);
    static engine::Quaternion Convert(const Fix64Quaternion& q);
    static engine::Vector2 Convert(const CSVector2& v) { return {v.x, v.y}; }
    static CSVector3 Convert(engine::Vector3 v) { return {v.x, v.y, v.z}; }
    static engine::Vector3 Convert(const CSVector3& v) { return {v.x, v.y, v.z}; }
    static engine::Quaternion Convert(const CSQuaternion& q) { return {q.x, q.y, q.z, q.w}; }
    static CSVector2 Convert(engine::Vector2 v) { return {v.x, v.y}; }
    static CSQuaternion Convert(engine::Quaternion q) { return {q.x, q.y, q.z, q.w}; }

    // --- scene nodes ---
    // Makes `parent` the parent of `child` and resets the child's local pose.
    static void AttachAndCleanLocal(engine::GameObject& parent, engine::GameObject& child);
    // Makes `parent` the parent of `child`, keeping the child's local pose values.
    static void AttachAndKeepLocal(engine::GameObject& parent, engine::GameObject& child);
    // A child of `ob` by name; with no `ob`, the root object of that name.
    static engine::Handle<engine::GameObject> FindChild(const engine::GameObject* ob, std::string_view name);
    // Direct children first at every level, then the first branch that has one.
    static engine::Handle<engine::GameObject> FindChildDeep(const engine::GameObject* ob,
                                                            std::string_view name);
    // Each "/"-separated part (empty ones dropped) from the node found so far.
    static engine::Handle<engine::GameObject> FindChildPath(const engine::GameObject* ob,
                                                            std::string_view path);
    // "/Root/Child/Name", which FindChildPath(nullptr, ...) resolves back to the object.
    static std::string GetObjectPath(const engine::GameObject& ob);
    // The layer of `ob` and of every descendant.
    static void SetLayer(engine::GameObject& ob, int layer);
    // The components T on `ob` and its descendants, depth first, appended to `coms`.
    template <class T>
    static void FindChildComponents(const engine::GameObject* ob, std::vector<engine::Handle<T>>& coms);
    // The components T of every ancestor of `ob`, nearest first.
    template <class T>
    static void FindParentComponents(const engine::GameObject* ob, std::vector<engine::Handle<T>>& coms);
    // Moves `t` to the centre of its children's bounding box; the children stay where they are.
    static void SetToClildrenCenterPosition(engine::Transform& t);
    // The children's world positions on the ground plane, in child order.
    static std::vector<Fix64Vector2> CalcPointsV2(const engine::Transform& transform);
    // Draws, in the developer's debug lines and in `color`, the outline of the horizontal rectangle at
    // height min.y spanned by min and max (max.y is not used).
    static void DrowRect(engine::Vector3 min, engine::Vector3 max, engine::Color color);

    // --- screen and interface coordinates ---
    static engine::Vector2 RefToRealUI(engine::Vector2 refValue, float refWidth);
    // False (and (0, 0)) for a point behind the camera.
    static bool WorldToUI(const engine::Camera& camera, engine::Vector3 thpos, float refWidth,
                          engine::Vector2 pixelOffset, engine::Vector2& screenPos);
    static engine::Vector2 WorldToUIPos(const engine::Camera& camera, engine::Vector3 thpos);

    // --- durations as text ---
    // "hh:mm:ss", hours with two digits or more.
    static std::string FormatTime(float secondTime);
    // Through the localised time terms of category 游戏.
    static std::string FormatTimeLocalize(float secondTime, bool removeFrontZero, bool removeMinute,
                                          bool removeSecond);

    // --- paths and geometry ---
    static float GetPathesDistance(engine::Vector3 startPoint, std::span<const engine::Vector3> movePathes);
    // Moves `trans` by `moveDistance` along the points, taking off the points it passes.
    static void MovePath(engine::Transform& trans, float moveDistance,
                         std::deque<engine::Vector3>& movePathes);
    // Moves a point through the world, bouncing off obstacles on `layerMask` (at most three passes);
    // answers {hit point, direction before the bounce} of each bounce.
    static std::vector<std::array<engine::Vector3, 2>> ReflectMove(engine::Vector3& position,
                                                                   engine::Vector3& direction,
                                                                   float moveDistance, float borderSize,
                                                                   engine::LayerMask layerMask);
    // A point at a random whole-degree angle around `center`, between the two distances.
    static engine::Vector3 RandomPos(engine::Vector3 center, float minDis, float maxDis);
    static OrbBounds TransformBounds(const OrbBounds& bounds, const engine::Matrix4x4& mat4x4);

    // --- colour and opacity ---
    static void SetWindowAlpha(engine::GameObject& w, float a);
    static void SetRGB(engine::Material& mat, engine::Color rgb);
    static void SetAlpha(engine::Material& mat, float a);
    static void SetTextColor(engine::ui::Text& t, engine::Color c);
    static void SetTextAlpha(engine::ui::Text& t, float a);
    static void SetImageColor(engine::ui::Image& t, engine::Color c);
    static void SetImageAlpha(engine::ui::Image& t, float a);

    // --- routines over several frames (foundation/OrbRoutines.cpp) ---
    // Fades every interface element of `w` from opacity 0 to 1 over `t` seconds, then calls `afterFadeIn`.
    static engine::Routine FadeInWindow(engine::Handle<engine::GameObject> w, float t,
                                        std::function<void()> afterFadeIn);
    // From 1 to 0; elements whose object name ends with "NoFade" keep their last faded opacity at the end.
    static engine::Routine FadeOutWindow(engine::Handle<engine::GameObject> w, float t,
                                         std::function<void()> afterFadeOut);
    // A copy of `ow` that takes no pointers fades out while it grows to `scale`; destroyed after `t`.
    static engine::Routine CloneAndBlurScaleWindow(engine::Handle<engine::GameObject> ow, float t,
                                                   engine::Vector2 scale, std::function<void()> afterBlur);
    static engine::Routine CloneAndBlurScaleWindow(engine::Handle<engine::GameObject> ow, float t,
                                                   float scale, std::function<void()> afterBlur) {
        return CloneAndBlurScaleWindow(std::move(ow), t, engine::Vector2{scale, scale}, std::move(afterBlur));
    }
    // A straight first leg to a turning point, then a quadratic curve to `endPos`.
    static engine::Routine DropBezierPath(engine::Handle<engine::GameObject> node, engine::Vector3 startPos,
                                          engine::Vector3 endPos, float height, float time1, float prop1,
                                          float time2, float prop2);
    // One quadratic curve whose control point is the midpoint raised to `height`.
    static engine::Routine DropBezierPath(engine::Handle<engine::GameObject> node, engine::Vector3 startPos,
                                          engine::Vector3 endPos, float height, float time);
    // Turns by a random angle, then `rotationSpeed` degrees a second about the world axis for `time`.
    static engine::Routine Rotation(engine::Handle<engine::GameObject> node, engine::Vector3 rotationAxis,
                                    float rotationSpeed, float time);
    // Slides `moveDistance` along the ground (bouncing off "SceneObstacle"), turning by `rotationAngle`.
    static engine::Routine DropMoveOnGround(engine::Handle<engine::GameObject> node, engine::Vector3 dropDir,
                                            float moveDistance, float borderSize,
                                            engine::Vector3 rotationAxis, float rotationAngle, float time);
    // Slides an interface element's x (or y) while fading it; UIMoveX cancels the element's other tweens.
    static void UIMoveX(engine::Handle<engine::ui::RectTransform> trans, float startx, float endx,
                        float startAlpha, float endAlpha, float time, engine::Ease tween,
                        std::function<void()> onComplete);
    static void UIMoveY(engine::Handle<engine::ui::RectTransform> trans, float starty, float endy,
                        float startAlpha, float endAlpha, float time, engine::Ease tween,
                        std::function<void()> onComplete);

    // --- other ---
    static bool IsTouchInput() { return true; }
    // A weighted pick: the first index whose running sum exceeds a random value in [0, 1].
    static int RandomProbability(std::span<const float> pros);
    // How many icons fly to a counter for a gain of `addNum`; at most 50.
    static int GetFlyImageNum(int addNum);

    // The stored device identity; empty when none is stored (or no engine runs).
    static std::string GetDeviceUUID();
    // Stores the device identity; the preferences are written out at the end of the frame.
    static void SetDeviceUUID(std::string_view account);
};

template <class T>
void OrbUtil::FindChildComponents(const engine::GameObject* ob, std::vector<engine::Handle<T>>& coms) {
    if (ob == nullptr) {
        return;
    }
    for (auto& component : ob->GetComponents<T>()) {
        coms.push_back(std::move(component));
    }
    for (const auto& child : ob->GetChildren()) {
        FindChildComponents(child.Get(), coms);
    }
}

template <class T>
void OrbUtil::FindParentComponents(const engine::GameObject* ob, std::vector<engine::Handle<T>>& coms) {
    for (const engine::GameObject* at = ob != nullptr ? ob->GetParentObject() : nullptr; at != nullptr;
         at = at->GetParentObject()) {
        for (auto& component : at->GetComponents<T>()) {
            coms.push_back(std::move(component));
        }
    }
}
