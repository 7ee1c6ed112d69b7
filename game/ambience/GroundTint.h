#pragma once
// Marks a map's ground: the island picture, which takes the day's light
// with the props. It has no behaviour of its own.
#include "engine/scene/Component.h"

class GroundTint : public engine::Component {};
