#include "install/time_left.h"

#include <algorithm>
#include <cmath>

namespace {
// Samples closer together than this are too coarse to measure a rate by.
constexpr double kMinInterval = 0.5;

int Step(double seconds) {
    if (seconds < 60) return std::max(5, static_cast<int>(std::ceil(seconds / 5)) * 5);
    return static_cast<int>(std::ceil(seconds / 60)) * 60;
}
}  // namespace

int TimeLeft::Sample(double seconds, std::uint64_t done, std::uint64_t total) {
    const double interval = seconds - m_lastSeconds;
    if (interval >= kMinInterval && done >= m_lastDone) {
        const double rate = static_cast<double>(done - m_lastDone) / interval;
        if (seconds < kSmoothing) {
            // Too few measures to smooth: the average so far.
            m_rate = static_cast<double>(done) / seconds;
        } else {
            m_rate += (1 - std::exp(-interval / kSmoothing)) * (rate - m_rate);
        }
        m_lastSeconds = seconds;
        m_lastDone = done;
    }
    if (total == 0 || done >= total) return m_shown = -1;
    const bool settled = seconds >= kSettleSeconds &&
                         static_cast<double>(done) >= kSettleShare * static_cast<double>(total);
    if (m_shown < 0 && (!settled || m_rate <= 0)) return -1;
    // A copy that has stalled altogether: the figure shown grows no more.
    if (m_rate <= 0) return m_shown;
    const double left = static_cast<double>(total - done) / m_rate;
    const int step = Step(left);
    if (m_shown < 0 || step < m_shown || left > 1.25 * m_shown) m_shown = step;
    return m_shown;
}
