#include "game/progress/ButtonLevel.h"

#include "engine/core/WorldReset.h"

thread_local engine::Ref<ButtonLevel> ButtonLevel::selectedButton;

namespace {
const engine::WorldResetHook resetSelection([] { ButtonLevel::selectedButton.Reset(); });
}  // namespace
