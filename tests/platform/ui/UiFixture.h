#pragma once
// A world with one overlay canvas and helpers that make UI objects under it.

#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::ui::test {

class UiFixture : public ::testing::Test {
protected:
    engine::World world;
    engine::GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    void SetUp() override {
        canvasObject = &world.CreateGameObject("Canvas");
        RectTransform::Of(*canvasObject);
        canvas = &canvasObject->AddComponent<Canvas>();
        canvas->SetScreenSize({1000, 2000});
    }

    // A UI object: anchored at the parent's centre with the given size and position.
    engine::GameObject& Ui(const std::string& name, engine::GameObject* parent = nullptr, Vector2 size = {100, 100},
                           Vector2 pos = {}) {
        engine::GameObject& go = world.CreateGameObject(name, parent ? parent : canvasObject);
        RectTransform& rt = RectTransform::Of(go);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return go;
    }
    static RectTransform& R(engine::GameObject& go) { return RectTransform::Of(go); }
};

inline void ExpectNear(Vector2 actual, Vector2 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

}  // namespace cb::platform::ui::test
