#pragma once

// HPBagRefreshPoint: where a map places a health pack. It is read from the scene file, an entry of
// resource type "HPBagRefreshPoint" whose "资源实例" holds "血包类型" (the kind's name, or its number),
// and makes its pack when the combat is initialised; a combat that is never initialised (the
// prediction copy) has no packs.

#include "combat/CombatObject.h"
#include "combat/HPBagType.h"
#include "foundation/CSRef.h"
#include "math/Fix64Vector3.h"

#include <string>

class HPBagRefreshPoint : public CombatObject {
public:
    HPBagRefreshPoint() = default;
    explicit HPBagRefreshPoint(const CSRef<Scene>& scene);

    // Registers the scene-file factory of "HPBagRefreshPoint".
    static void InitResources();

    HPBagType hpBagType() const { return mHPBagType; }
    // Position and kind, for map tools.
    void SetData(Fix64Vector3 pos, HPBagType type);

    CSRef<SceneObject> Instantiate(const CSRef<Scene>& scene) override;
    // The whole "资源实例" element: its start, "血包类型", its end. A kind that does not parse throws.
    void ReadXml(platform::XmlReader& reader) override;
    // "血包类型" with the kind's name (the scene writer adds the "资源实例" element).
    void WriteXml(platform::XmlWriter& writer) const override;
    std::string_view GetResourceType() const override { return "HPBagRefreshPoint"; }
    // Makes the pack at this point.
    void OnCombatInit() override;

private:
    HPBagType mHPBagType = HPBagType::None;
};
