#pragma once

// A test engine with one overlay canvas at the screen's size (1280 x 720, one pixel a unit) and helpers
// that add elements under it.

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputSimulator.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

class UiTest : public testing::Test {
protected:
    UiTest() {
        canvasObject = engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::ui::RectTransform>();
        canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    }

    // An element of `size` whose centre sits at canvas point `centre` (anchors and pivot at its middle,
    // placed from the parent's lower-left corner).
    engine::Handle<engine::GameObject> Element(const std::string& name, engine::Vector2 centre,
                                               engine::Vector2 size,
                                               engine::Handle<engine::GameObject> parent = nullptr) {
        auto object = engine::GameObject::Create(name, parent ? parent : canvasObject);
        auto rect = object->AddComponent<engine::ui::RectTransform>();
        rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect->SetAnchoredPosition(centre);
        rect->SetSizeDelta(size);
        return object;
    }

    engine::Handle<engine::ui::Image> ImageAt(const std::string& name, engine::Vector2 centre,
                                              engine::Vector2 size,
                                              engine::Handle<engine::GameObject> parent = nullptr) {
        return Element(name, centre, size, parent)->AddComponent<engine::ui::Image>();
    }

    engine::TestHost host;
    engine::ui::InputSimulator input{host.GetRecord()};
    engine::Handle<engine::GameObject> canvasObject;
    engine::Handle<engine::ui::Canvas> canvas;
};
