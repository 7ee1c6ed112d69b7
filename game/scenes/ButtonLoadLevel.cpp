#include "game/scenes/ButtonLoadLevel.h"

void ButtonLoadLevel::LoadLevel(const std::string& levelName) { (void)levelName; }
