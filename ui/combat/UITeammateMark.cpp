/*
 * Keeps a pool of edge-of-screen markers and steers those in use toward heroes the camera does not
 * show. CreateTeammateMark takes a marker from the pool, activates it and binds it; CheckKeep then
 * waits for the local hero and sends the marker back if it was bound to that hero or to another
 * camp. LateUpdate projects the hero's head onto the canvas and lets Place choose the edge,
 * position and rotation. The pool's Awake must run first, since it sets the shared instance and
 * the measurements that Place is given.
 */
#include "ui/combat/UITeammateMark.h"

#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformHero.h"
#include "combat/CombatPlayer.h"
#include "combat/GameUtil.h"
#include "combat/Hero.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/OrbUtil.h"
#include "ui/combat/UICombat.h"

#include <cmath>

namespace {

engine::Handle<UITeammateMark> sInstance;
constexpr float kRadToDeg = 57.29578f;

} // namespace

// --- one mark ---------------------------------------------------------------------------------------

UITeammateMarkItem::~UITeammateMarkItem() = default;

void UITeammateMarkItem::Awake() {
    mImage = GetGameObject()->GetComponent<engine::ui::Image>();
}

void UITeammateMarkItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(mImage);
    visit(mPerformHero);
}

bool UITeammateMarkItem::pictureShown() const {
    return mImage && mImage->IsEnabled() && GetGameObject()->IsActiveInHierarchy();
}

// The check starts only on an active object, which is why GetCache activates the mark before this
// is called.
void UITeammateMarkItem::SetTeammate(const engine::Handle<PerformHero>& hero) {
    mPerformHero = hero;
    if (GetGameObject()->IsActiveInHierarchy()) {
        StartCoroutine(CheckKeep());
    }
}

// Clearing the hero first means a pooled mark keeps no reference to it. With no pool to go to, the
// mark stays active and LateUpdate tries again next frame.
void UITeammateMarkItem::Release() {
    mPerformHero = nullptr;
    if (const auto pool = UITeammateMark::instance()) {
        pool->SetCache(
            engine::HandleCast<UITeammateMarkItem>(engine::Handle<engine::Object>(shared_from_this())));
    }
}

// Runs once per binding. It has to wait because the camp comparison has nothing to compare with
// until the local hero is ready.
engine::Routine UITeammateMarkItem::CheckKeep() {
    while (!LocalHeroReady()) {
        co_yield nullptr;
    }
    const auto hero = mPerformHero ? mPerformHero->hero() : CSRef<Hero>();
    if (!hero || MyGamePlayer::IsMe(hero) || hero->campId() != LocalCampId()) {
        Release();
    }
}

void UITeammateMarkItem::LateUpdate() {
    if (!mPerformHero || !mPerformHero->hero()) {
        Release();
        return;
    }
    if (!mImage) {
        return;
    }
    const auto hero = mPerformHero->hero();
    // Only the picture is switched off for a dead hero. The object stays active, so this method
    // keeps running and can show the mark again once the hero lives.
    if (hero->isDead()) {
        mImage->SetEnabled(false);
        return;
    }
    mImage->SetEnabled(true);
    const auto perform = PerformCombat::instance();
    const auto combat = UICombat::instance();
    const auto pool = UITeammateMark::instance();
    if (!perform || !perform->combatCamera() || !combat || !combat->rectTransform() || !pool) {
        return;
    }
    engine::Vector3 head = mPerformHero->GetTransform().GetPosition();
    head.y += static_cast<float>(hero->height());
    const engine::Vector3 screen = perform->combatCamera()->WorldToScreenPoint(head);
    engine::Vector2 p;
    if (!combat->rectTransform()->ScreenPointToLocalPoint({screen.x, screen.y}, combat->renderCamera().Get(),
                                                          p)) {
        mImage->SetEnabled(false);
        return;
    }
    const auto placement =
        UITeammateMark::Place(p, pool->refHalfResolution, pool->refHalfSize, pool->refAngle);
    if (placement.onScreen) {
        mImage->SetEnabled(false);
        return;
    }
    if (const auto rect = GetGameObject()->GetComponent<engine::ui::RectTransform>()) {
        rect->SetAnchoredPosition(placement.position);
    }
    GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, placement.rotation));
}

// --- the pool ---------------------------------------------------------------------------------------

UITeammateMark::~UITeammateMark() = default;

engine::Handle<UITeammateMark> UITeammateMark::instance() {
    return sInstance;
}

// Cuts the line from the centre through p with the edge it meets, then pulls the mark inwards by
// s. With h = (640, 360), r = 29.36 and p = (1280, 320), the angle is about 14 degrees, so the
// right edge is chosen: y = 320 * 640 / 1280 = 160 and the position is (640 - s.x, 160).
UITeammateMark::Placement UITeammateMark::Place(engine::Vector2 p, engine::Vector2 h, engine::Vector2 s,
                                                float r) {
    Placement placement;
    // The centre itself also returns here, so length is not zero in the divisions below.
    if (p.x >= -h.x && p.x <= h.x && p.y >= -h.y && p.y <= h.y) {
        return placement;
    }
    placement.onScreen = false;
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    const engine::Vector2 v{p.x / length, p.y / length};
    const Fix64 a = GameUtil::Vector2ToAngle(OrbUtil::ConvertFix64(v));
    const Fix64 fr = Fix64::FromFloat(r);
    const Fix64 half = Fix64::FromFloat(180.0f);
    const Fix64 full = Fix64::FromFloat(360.0f);
    // The right edge spans the angle 0, so its range comes in two pieces. For r = 29.36 the top
    // takes 29.36 up to 150.64, the left up to 209.36, the bottom up to 330.64, each without its
    // upper bound.
    if ((a >= Fix64::Zero && a < fr) || (a >= full - fr && a < full)) {
        placement.position = {h.x - s.x, v.y * h.x / v.x};
        placement.rotation = 180.0f;
    } else if (a >= fr && a < half - fr) {
        placement.position = {v.x * h.y / v.y, h.y - s.y};
        placement.rotation = -90.0f;
    } else if (a >= half - fr && a < half + fr) {
        // v.x is negative on this side, and the leading minus restores the sign of y: p = (-1280,
        // 320) gives y = 160, not -160.
        placement.position = {s.x - h.x, -(v.y * h.x) / v.x};
        placement.rotation = 0.0f;
    } else {
        placement.position = {-(v.x * h.y) / v.y, s.y - h.y};
        placement.rotation = 90.0f;
    }
    return placement;
}

void UITeammateMark::Awake() {
    sInstance = engine::HandleCast<UITeammateMark>(engine::Handle<engine::Object>(shared_from_this()));
    engine::Vector2 reference{1280.0f, 720.0f};
    if (const auto canvas = GetGameObject()->GetComponentInParent<engine::ui::Canvas>()) {
        reference = canvas->GetReferenceResolution();
    }
    refHalfResolution = {reference.x * 0.5f, reference.y * 0.5f};
    const int screenWidth = engine::Screen::GetWidth();
    if (模板 && screenWidth > 0) {
        if (const auto rect = 模板->GetGameObject()->GetComponent<engine::ui::RectTransform>()) {
            const engine::Vector2 size = rect->GetSize();
            // Half the reference width over the full screen width scales and halves in one step:
            // 640 / 1920 turns a size of 60 into 20.
            const float factor = refHalfResolution.x / static_cast<float>(screenWidth);
            refHalfSize = {size.x * factor, size.y * factor};
        }
    }
    // The angle of the screen's corner, where Place changes edge: atan(360 / 640) is about 29.36
    // degrees.
    refAngle = std::atan(refHalfResolution.y / refHalfResolution.x) * kRadToDeg;
    if (模板) {
        模板->GetGameObject()->SetActive(false);
    }
    for (int i = 0; i < kInitialCount; ++i) {
        CreateCache();
    }
}

void UITeammateMark::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(模板);
    for (auto& mark : 缓存) {
        visit(mark);
    }
}

void UITeammateMark::CreateCache() {
    if (!模板) {
        return;
    }
    const auto copy = engine::GameObject::Instantiate(模板->GetGameObject(), GetGameObject());
    // A copy must wait inactive: an active one has no hero, so its LateUpdate would put it into
    // the pool a second time.
    copy->SetActive(false);
    缓存.push_back(copy->GetComponent<UITeammateMarkItem>());
}

engine::Handle<UITeammateMarkItem> UITeammateMark::GetCache() {
    if (缓存.empty()) {
        CreateCache();
    }
    if (缓存.empty()) {
        return {};
    }
    auto mark = 缓存.front();
    缓存.pop_front();
    mark->GetGameObject()->SetActive(true);
    return mark;
}

void UITeammateMark::SetCache(const engine::Handle<UITeammateMarkItem>& mark) {
    if (!mark) {
        return;
    }
    mark->GetGameObject()->SetActive(false);
    缓存.push_back(mark);
}

engine::Handle<UITeammateMarkItem>
UITeammateMark::CreateTeammateMark(const engine::Handle<PerformHero>& phero) {
    auto mark = GetCache();
    if (mark) {
        mark->SetTeammate(phero);
    }
    return mark;
}
