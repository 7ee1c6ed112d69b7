#include "engine/core/Color.h"

#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& os, Color c) {
    const auto old = os.precision(8);
    os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
    os.precision(old);
    return os;
}

}  // namespace engine
