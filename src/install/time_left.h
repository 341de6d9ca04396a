#pragma once

#include <cstdint>

// The time a copy has left, as a person is told it: from the average rate
// for the first kSmoothing seconds, then that rate smoothed exponentially
// (a time constant of kSmoothing seconds, measured at least every half
// second); first once the copy has run kSettleSeconds and done
// kSettleShare of its bytes, and then rounded up to steps (5 s under a
// minute, whole minutes above) that fall as the copy goes on but rise only
// when the estimate has grown by more than a quarter: a rate that wavers
// does not make the figure go back and forth.
class TimeLeft {
  public:
    static constexpr double kSmoothing = 8.0;
    static constexpr double kSettleSeconds = 5.0;
    static constexpr double kSettleShare = 0.03;

    // `seconds` since the copy began (never less than before), `done` of
    // `total` bytes. The seconds to show, or -1 while there is no estimate.
    int Sample(double seconds, std::uint64_t done, std::uint64_t total);

  private:
    double m_lastSeconds = 0;
    std::uint64_t m_lastDone = 0;
    double m_rate = -1;  // bytes a second, -1 before the first measure
    int m_shown = -1;
};
