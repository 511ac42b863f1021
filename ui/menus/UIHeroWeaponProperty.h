#pragma once

// The statistics list of a hero or weapon: one row per statistic with its name, its value and the
// change to the next level (empty when there is none). Rows are copies of a hidden template under the
// template's parent, made on demand and reused; rows past the last statistic are hidden.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "math/Fix64.h"

#include <span>
#include <string>
#include <vector>

class UIHeroWeaponPropertyItem final : public engine::Component {
public:
    engine::Handle<engine::ui::Text> 属性名;
    engine::Handle<engine::ui::Text> 当前数值;
    engine::Handle<engine::ui::Text> 加数值;

    void SetData(const std::string& propName, Fix64 value, Fix64 addValue);

    // A value as the rows show it: whole numbers as integers, others with two decimals; a change with
    // "+" in front when positive, empty when 0.
    static std::string ValueText(Fix64 value);
    static std::string ChangeText(Fix64 change);

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};

class UIHeroWeaponProperty final : public engine::Component {
public:
    engine::Handle<UIHeroWeaponPropertyItem> 属性模板;
    std::vector<engine::Handle<UIHeroWeaponPropertyItem>> 属性;

    // nextLevelValues empty: no changes. A list shorter than the names gives no change for the rest.
    void SetData(std::span<const std::string> valueNames, std::span<const Fix64> values,
                 std::span<const Fix64> nextLevelValues);

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
