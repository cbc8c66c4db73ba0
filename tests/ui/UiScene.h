#pragma once
// A canvas at the design size in a fresh test world, and helpers to build
// widgets on it and to press, drag and release the pointer through the event
// system, in design units from the canvas' lower-left corner.

#include <string>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "support/TestWorld.h"

class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(720, 1560);
        root = world->CreateObject("Canvas", true);
        canvas = root->AddComponent<Canvas>();
        canvas->Refresh();
    }

    // A rectangle under parent (the canvas by default), anchored at anchor,
    // its centre at the anchored position.
    static RectTransform* Rect(GameObject* object) { return dynamic_cast<RectTransform*>(object->transform()); }
    GameObject* Widget(const std::string& name, glm::vec2 position, glm::vec2 size, GameObject* parent = nullptr,
                       glm::vec2 anchor = glm::vec2(0.5f)) {
        GameObject* object = world->CreateObject(name, true);
        object->transform()->SetParent((parent != nullptr ? parent : root)->transform(), false);
        RectTransform* rect = Rect(object);
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return object;
    }

    EventSystem& Events() { return EventSystem::Get(); }
    // Design units from the canvas' lower-left corner to screen pixels.
    glm::vec2 Screen(glm::vec2 design) const {
        return canvas->CanvasToScreenPoint(design - canvas->size() * 0.5f);
    }
    // The screen point of a widget's centre.
    glm::vec2 CentreOf(GameObject* object) const {
        const auto corners = Rect(object)->GetWorldCorners();
        return canvas->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    }
    // The pointer as the window feeds it: into the input, down its pointer path.
    void Down(glm::vec2 screen) {
        Events(); // made before the first press, so it is on the path
        world->GetInput().PointerDown(screen);
    }
    void Move(glm::vec2 screen) { world->GetInput().PointerMove(screen); }
    void Up(glm::vec2 screen) { world->GetInput().PointerUp(screen); }
    // Whether the UI took the press.
    bool Click(glm::vec2 screen) {
        Down(screen);
        const bool taken = Events().HasGesture();
        Up(screen);
        return taken;
    }
    // Press, move in steps of one frame each, release.
    void Drag(glm::vec2 from, glm::vec2 to, int steps, float frameTime = 1.0f / 60.0f) {
        Down(from);
        for (int i = 1; i <= steps; ++i) {
            Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            world.Step(frameTime);
        }
        Up(to);
    }

    TestWorld world;
    GameObject* root = nullptr;
    Canvas* canvas = nullptr;
};
