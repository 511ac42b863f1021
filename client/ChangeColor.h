#pragma once

// ChangeColor: temporary colour changes of a unit's body: the white hit flash, and fades of alpha or
// colour. It works on the first renderer of its object or children and always leaves that renderer's
// own material untouched: the flash shows a copy of the shared white material, the fades a copy of the
// body's material, and Recover gives the renderer its material and colour back.

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Handle.h"
#include "engine/Material.h"
#include "engine/Renderer.h"

#include <functional>
#include <memory>
#include <string_view>

class ChangeColor : public engine::Component {
public:
    static constexpr std::string_view kWhiteMaterialPath = "Materials/ChangedColorWhite";

    ChangeColor() = default;
    ChangeColor(const ChangeColor& other);
    ~ChangeColor() override;

    // Finds the renderer and records its material and colour (kept as they were when there is none).
    void ReGet();
    // Gives the renderer its recorded material and colour back.
    void Recover();
    // Stops the flash and both fades, then Recover.
    void StopAndRecover();
    // The white flash for `recoverTime` seconds; a running flash is ended first. Nothing starts on an
    // inactive object.
    void ColorToWhite(float recoverTime);
    void FadeTo(float alpha, float time, std::function<void()> afterFade = {});
    void RGBTo(engine::Color rgb, float time, std::function<void()> afterRGB = {});

    const engine::Handle<engine::Renderer>& renderer() const { return mRenderer; }
    engine::Color originColor() const { return mOriginColor; }
    bool isFlashing() const { return mWhiteCoro != nullptr; }

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine WhiteRoutine(float recoverTime);
    engine::Routine AlphaRoutine(float alpha, float time, std::function<void()> afterFade);
    engine::Routine RGBRoutine(engine::Color rgb, float time, std::function<void()> afterRGB);
    // The fade's material on the renderer, made from the body's own material on first use.
    engine::Material& FadeMaterial();
    bool Active() const;
    void Stop(std::shared_ptr<engine::Coroutine>& coroutine);

    static std::shared_ptr<engine::Material> sWhiteMaterial;
    engine::Handle<engine::Renderer> mRenderer;
    std::shared_ptr<engine::Material> mSharedMaterial;
    engine::Color mOriginColor = engine::Color::White();
    float mOriginAlpha = 1.0f;
    std::shared_ptr<engine::Material> mChangeMaterial;
    std::shared_ptr<engine::Material> mWhiteMaterial;
    std::shared_ptr<engine::Coroutine> mWhiteCoro;
    std::shared_ptr<engine::Coroutine> mRGBCoro;
    std::shared_ptr<engine::Coroutine> mAlphaCoro;
};
