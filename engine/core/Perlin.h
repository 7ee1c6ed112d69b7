#pragma once

namespace engine {

namespace Perlin {

// Smooth 2D gradient noise in [0, 1], repeating every 256 units. The plane
// is sampled off the lattice so integer rows (y = 3, 4, ...) still vary.
float Noise(float x, float y);

}  // namespace Perlin

}  // namespace engine
