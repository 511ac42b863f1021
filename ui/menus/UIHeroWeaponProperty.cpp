/*
 * Fills a list of statistic rows from three parallel spans matched by index. The list makes
 * missing rows from the template, works out each change as next value minus present value, and
 * hands both numbers to the row, which turns them into text. Rows are never removed, so the list
 * keeps the largest size it has needed.
 */
#include "ui/menus/UIHeroWeaponProperty.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"

#include <fmt/format.h>

namespace {

// A value is whole when it survives the trip through an integer: 3 comes back as 3, but 2.5 loses
// its fraction and differs.
bool IsWhole(Fix64 value) {
    return Fix64(value.AsInt()) == value;
}

} // namespace

std::string UIHeroWeaponPropertyItem::ValueText(Fix64 value) {
    return IsWhole(value) ? fmt::format("{0}", value.AsInt()) : fmt::format("{0:.2f}", value.AsFloat());
}

std::string UIHeroWeaponPropertyItem::ChangeText(Fix64 change) {
    if (change == Fix64(0)) {
        return {};
    }
    // Only the plus sign is added by hand, since a negative number brings its own: 3 gives "+3",
    // -3 gives "-3" and 1.5 gives "+1.50".
    const bool positive = change > Fix64(0);
    if (IsWhole(change)) {
        return positive ? fmt::format("{0}{1}", "+", change.AsInt()) : fmt::format("{0}", change.AsInt());
    }
    return fmt::format("{0}{1:.2f}", positive ? "+" : "", change.AsFloat());
}

void UIHeroWeaponPropertyItem::SetData(const std::string& propName, Fix64 value, Fix64 addValue) {
    if (属性名) {
        属性名->SetText(propName);
    }
    if (当前数值) {
        当前数值->SetText(ValueText(value));
    }
    if (加数值) {
        加数值->SetText(ChangeText(addValue));
    }
}

void UIHeroWeaponPropertyItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(属性名);
    visit(当前数值);
    visit(加数值);
}

void UIHeroWeaponProperty::Awake() {
    if (属性模板) {
        属性模板->GetGameObject()->SetActive(false);
    }
}

void UIHeroWeaponProperty::SetData(std::span<const std::string> valueNames, std::span<const Fix64> values,
                                   std::span<const Fix64> nextLevelValues) {
    if (!属性模板) {
        return;
    }
    const auto parent = 属性模板->GetGameObject()->GetParent();
    while (属性.size() < valueNames.size()) {
        const auto copy = engine::GameObject::Instantiate(属性模板->GetGameObject(), parent);
        属性.push_back(copy->GetComponent<UIHeroWeaponPropertyItem>());
    }
    for (std::size_t i = 0; i < 属性.size(); ++i) {
        const auto& row = 属性[i];
        if (!row) {
            continue;
        }
        // After a list of six names, a list of four hides the rows at index 4 and 5.
        if (i >= valueNames.size()) {
            row->GetGameObject()->SetActive(false);
            continue;
        }
        // Needed for new copies too, because they are made from a template that Awake has hidden.
        row->GetGameObject()->SetActive(true);
        // A row the table does not fill shows 0 rather than reading past it.
        const Fix64 value = i < values.size() ? values[i] : Fix64(0);
        // A value of 120 with 135 at the next level gives 15, shown as "+15"; without a next value
        // the change is 0 and its text is empty.
        const Fix64 change = i < nextLevelValues.size() ? nextLevelValues[i] - value : Fix64(0);
        row->SetData(valueNames[i], value, change);
    }
}

void UIHeroWeaponProperty::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(属性模板);
    visit(属性);
}
