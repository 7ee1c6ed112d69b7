#pragma once
#include "engine/scene/GameObject.h"

// What a cell holds is asked of the physics scene with a tiny sphere at the
// cell's centre; every board rule uses this one radius unless it says otherwise.
inline constexpr float kCellProbeRadius = 0.01f;

// A wall cell or a "WallPipe" block: nothing enters its cell, and a raised
// piece rests on it.
inline bool IsFixedSolid(const engine::GameObject& go) { return go.CompareTag("Wall") || go.CompareTag("WallPipe"); }
