#pragma once

// UITeammateMark: marks at the edge of the screen that point at the local player's teammates while they
// are off screen. Every hero presentation asks for a mark when it is bound; a mark keeps itself only for
// a live teammate (not the local hero, not an enemy) and goes back to the pool otherwise. A mark sits on
// the edge that the direction from the screen's centre meets, rotated by that edge: the corner direction
// itself belongs to the top (or bottom) edge.

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"

#include <deque>
#include <memory>

class PerformHero;

namespace engine::ui {
class Image;
} // namespace engine::ui

class UITeammateMarkItem final : public engine::Component {
public:
    ~UITeammateMarkItem() override;

    engine::Handle<engine::ui::Image> mImage;
    engine::Handle<PerformHero> mPerformHero;

    void SetTeammate(const engine::Handle<PerformHero>& hero);

    bool pictureShown() const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine CheckKeep();
    void Release();
};

class UITeammateMark final : public engine::Component {
public:
    static constexpr int kInitialCount = 10;

    // Where a mark for the local point `p` of the canvas root goes; onScreen when no mark shows.
    struct Placement {
        bool onScreen = true;
        engine::Vector2 position;
        float rotation = 0.0f;
    };
    static Placement Place(engine::Vector2 p, engine::Vector2 halfResolution, engine::Vector2 halfSize,
                           float refAngle);

    ~UITeammateMark() override;

    static engine::Handle<UITeammateMark> instance();

    engine::Handle<UITeammateMarkItem> 模板;
    engine::Vector2 refHalfResolution;
    engine::Vector2 refHalfSize;
    float refAngle = 0.0f;
    std::deque<engine::Handle<UITeammateMarkItem>> 缓存;

    engine::Handle<UITeammateMarkItem> CreateTeammateMark(const engine::Handle<PerformHero>& phero);
    engine::Handle<UITeammateMarkItem> GetCache();
    void SetCache(const engine::Handle<UITeammateMarkItem>& mark);

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void CreateCache();
};
