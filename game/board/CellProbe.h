#pragma once
// What a cell holds is asked of the physics scene with a tiny sphere at the
// cell's centre; every board rule uses this one radius unless it says otherwise.
inline constexpr float kCellProbeRadius = 0.01f;
