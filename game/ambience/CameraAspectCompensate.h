#pragma once
// Widens the main camera's view on tall phones (height at least twice the
// width), so the scene still fits across.
#include "engine/scene/Component.h"

class CameraAspectCompensate : public engine::Component {
public:
    static constexpr float kNormalView = 68.0f;
    static constexpr float kTallView = 80.0f;

    void Start() override;
    // The view for a screen of this size.
    static float FieldOfView(int width, int height);
};
