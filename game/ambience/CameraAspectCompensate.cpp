#include "game/ambience/CameraAspectCompensate.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

float CameraAspectCompensate::FieldOfView(int width, int height) {
    // Whole numbers on purpose: only a ratio of 2 or more counts as tall.
    return width > 0 && height / width >= 2 ? kTallView : kNormalView;
}

void CameraAspectCompensate::Start() {
    if (engine::Camera* camera = engine::Camera::main())
        camera->fieldOfView = FieldOfView(engine::Screen::width(), engine::Screen::height());
}
