// The time left of a copy, fed synthetic samples of (seconds, bytes done).

#include "install/time_left.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A stretch of the copy at one rate; `wobble` alternates the rate between
// rate * (1 - wobble) and rate * (1 + wobble) every few seconds.
struct Stretch {
    double seconds;
    double rate;
    double wobble = 0;
};

constexpr double kTick = 0.1;  // the dialog's repaint interval
constexpr double kTotal = 300e6;
constexpr double kWobblePeriod = 3;

}  // namespace

// Once shown, the figure stays within a band of the time the current rate
// leaves (widened by one of its steps), and never rises where the rate does
// not fall.
TEST(TimeLeft, StaysWithinItsBandOnceShown) {
    const struct {
        const char* name;
        std::vector<Stretch> stretches;
        double checkedFrom;  // seconds: once the smoothing has caught up
        double low, high;
        bool mayRise;
    } cases[] = {
        {"steady", {{400, 1e6}}, TimeLeft::kSettleSeconds, 0.9, 1.1, false},
        {"faster", {{30, 1e6}, {400, 4e6}}, 60, 0.8, 1.25, false},
        {"slower", {{30, 4e6}, {400, 1e6}}, 70, 0.8, 1.25, true},
        {"noise of 40 %", {{400, 2e6, 0.4}}, TimeLeft::kSettleSeconds, 0.75, 1.3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimeLeft estimate;
        double seconds = 0, done = 0, rate = 0;
        int shown = -1, firstShown = -1;
        for (const Stretch& stretch : c.stretches) {
            for (double end = seconds + stretch.seconds; seconds < end && done < kTotal;) {
                rate = stretch.rate;
                const double wobble = static_cast<int>(seconds / kWobblePeriod) % 2
                                          ? stretch.wobble
                                          : -stretch.wobble;
                seconds += kTick;
                done = std::min(kTotal, done + rate * (1 + wobble) * kTick);
                const int now = estimate.Sample(seconds, static_cast<std::uint64_t>(done),
                                                static_cast<std::uint64_t>(kTotal));
                if (done >= kTotal) break;
                if (seconds < TimeLeft::kSettleSeconds || done < TimeLeft::kSettleShare * kTotal) {
                    EXPECT_EQ(now, -1) << "at " << seconds << " s: nothing before it settles";
                    continue;
                }
                ASSERT_GT(now, 0) << "at " << seconds << " s";
                if (firstShown < 0) firstShown = now;
                if (seconds >= c.checkedFrom) {
                    const double truth = (kTotal - done) / rate;
                    const double step = truth < 60 ? 5 : 60;
                    EXPECT_GE(now, c.low * truth - step) << "at " << seconds << " s";
                    EXPECT_LE(now, c.high * truth + step) << "at " << seconds << " s";
                    if (!c.mayRise && shown > 0) {
                        EXPECT_LE(now, shown) << "at " << seconds << " s";
                    }
                }
                EXPECT_EQ(now % (now < 60 ? 5 : 60), 0) << "in steps";
                shown = now;
            }
        }
        EXPECT_GT(firstShown, 0) << "it was shown";
        EXPECT_GE(done, kTotal) << "the copy ran to its end";
    }
}

// A copy that stops delivering keeps a figure, which grows while it is
// stalled and falls again once it goes on.
TEST(TimeLeft, AStallMakesTheFigureGrowAndThenFallAgain) {
    TimeLeft estimate;
    double seconds = 0;
    std::uint64_t done = 0;
    const std::uint64_t total = 200'000'000;
    auto run = [&](double duration, std::uint64_t perTick) {
        int last = -1;
        for (double end = seconds + duration; seconds < end;) {
            seconds += kTick;
            done += perTick;
            last = estimate.Sample(seconds, done, total);
        }
        return last;
    };
    const int before = run(20, 100'000);  // 1 MB/s: 180 s left
    EXPECT_GE(before, 180);
    EXPECT_LE(before, 240);
    const int stalled = run(30, 0);
    EXPECT_GT(stalled, 2 * before);
    const int resumed = run(40, 100'000);
    EXPECT_GT(resumed, 0);
    EXPECT_LT(resumed, stalled);
    EXPECT_LE(resumed, before);
}
