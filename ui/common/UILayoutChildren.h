#pragma once

// UILayoutChildren: lays its elements out in one horizontal row, left-aligned or centred in its own
// width, with a fixed spacing, when activated and every rendered frame. The elements are given in
// 排序顺序 or, while that list is empty, taken from the direct children in child order: the first text,
// image, layout group or nested row on each child (its RectTransform does not count). Elements that are
// destroyed or whose object is inactive drop out of the list; a non-empty list is never refilled.

#include "engine/Component.h"
#include "engine/Handle.h"

#include <vector>

class UILayoutChildren final : public engine::Component {
public:
    enum class 对齐方式 { 左对齐 = 0, 居中对齐 = 1 };

    对齐方式 对齐 = 对齐方式::左对齐;
    std::vector<engine::Handle<engine::Component>> 排序顺序;
    int 排序间隔 = 0;

    // The row's total width: the elements' widths with the spacing between neighbours.
    float GetWidth() const;
    // One element's width: an image's rectangle width, a text's or layout group's preferred width, a
    // nested row's total width; anything else 0.
    static float GetWidth(const engine::Component& element);
    // Whether `component` is a kind the row lays out.
    static bool IsLayoutElement(const engine::Component& component);

    // Drops the gone elements, fills an empty list from the children and places the elements.
    void Layout();

protected:
    void OnEnable() override { Layout(); }
    void Update() override { Layout(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override { visit(排序顺序); }
};
