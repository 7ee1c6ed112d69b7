#include "engine/platform/desktop/FramePacer.h"

#include <algorithm>

namespace engine::FramePacer {

double RefreshRate(int reportedHz) { return reportedHz > 0 ? static_cast<double>(reportedHz) : 60.0; }

double WaitSeconds(double frameSeconds, double swapSeconds, int reportedHz, bool vsyncRequested) {
    const double period = 1.0 / RefreshRate(reportedHz);
    if (vsyncRequested && swapSeconds >= 0.5 * period) return 0.0;
    return std::clamp(period - frameSeconds, 0.0, period);
}

}  // namespace engine::FramePacer
