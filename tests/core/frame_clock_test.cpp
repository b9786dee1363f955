// The late-latched schedule on a fake clock: when each frame takes its input, what it learns
// from its cost, and how it falls back after an overrun or a stall. No real time passes.
#include "core/frame_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vellicor {
namespace {

constexpr std::int64_t MS = 1000000;

class FakeTime final : public TimeSource {
 public:
  std::int64_t t = 1000 * MS;
  std::int64_t now_ns() override { return t; }
  void sleep_until_ns(std::int64_t deadline) override { t = std::max(t, deadline); }
};

// Input that arrives at `at` (never, by default).
class FakeInput final : public InputWaiter {
 public:
  explicit FakeInput(FakeTime& time) : time_(time) {}
  std::int64_t at = INT64_MAX;
  bool wait_for_input(std::int64_t timeout_ns) override {
    if (at <= time_.t) return true;
    if (at - time_.t <= timeout_ns) {
      time_.t = at;
      return true;
    }
    time_.t += timeout_ns;
    return false;
  }

 private:
  FakeTime& time_;
};

struct Frame {
  std::int64_t latched;    // when it took its input
  std::int64_t presented;  // when it was shown
};

class FrameClockTest : public ::testing::Test {
 protected:
  FakeTime time;
  FrameClock clock{60, &time};
  const std::int64_t period = clock.period_ns();

  Frame frame(std::int64_t cost, InputWaiter* early = nullptr) {
    clock.wait_for_latch(early);
    Frame f{time.t, 0};
    time.t += cost;
    f.presented = time.t;
    clock.frame_presented();
    return f;
  }
  std::vector<Frame> frames(int n, std::int64_t cost) {
    std::vector<Frame> out;
    for (int i = 0; i < n; ++i) out.push_back(frame(cost));
    return out;
  }
};

TEST_F(FrameClockTest, WarmsUpUnlatchedThenTakesInputJustBeforeEachFrameIsDue) {
  const std::int64_t start = time.t;
  const std::vector<Frame> warm = frames(FrameClock::COST_WARM_UP, 2 * MS);
  for (int i = 0; i < FrameClock::COST_WARM_UP; ++i) {
    // Until enough frames are measured: each starts as its period begins.
    EXPECT_EQ(warm[i].latched, start + i * period) << i;
  }
  // Cost 2 ms, so the lead is 2 ms plus the 1 ms margin: input 3 ms before each frame is due,
  // once the lead has come down to it from the warm-up's whole period, a ms a frame.
  EXPECT_EQ(clock.lead_ns(), 3 * MS);
  const std::vector<Frame> latched = frames(20, 2 * MS);
  for (int i = 0; i < 20; ++i) {
    const std::int64_t due = start + (FrameClock::COST_WARM_UP + i + 1) * period;
    const std::int64_t lead = std::max(3 * MS, period - (i + 1) * FrameClock::LEAD_FALL_NS);
    EXPECT_EQ(latched[i].latched, due - lead) << i;
  }
  const std::int64_t last_due = start + (FrameClock::COST_WARM_UP + 20) * period;
  EXPECT_EQ(latched.back().presented, last_due - MS);  // on time, a period after the one before
}

TEST_F(FrameClockTest, NoChangeOfTheScheduleStretchesAGapBetweenPresentsByMoreThanTheFall) {
  // Frames of 2 ms around whatever moves the lead; the gaps are measured between two such
  // frames, so a costly frame's own lateness is not counted, only where the clock put them.
  struct Case {
    const char* name;
    std::vector<std::int64_t> costly;  // the frames around which the lead moves, in order
  };
  const Case cases[] = {
      {"the end of the warm-up", {}},
      {"after an overrun", {9 * MS}},
      {"after a frame costlier than a period", {period + 5 * MS}},
      {"after a stall", {100 * MS}},
      {"a run of costly frames leaving the window", std::vector<std::int64_t>(5, 12 * MS)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTime t;
    FrameClock fresh(60, &t);
    std::vector<std::pair<std::int64_t, std::int64_t>> shown;  // (cost, presented)
    auto run = [&](std::int64_t cost) {
      fresh.wait_for_latch();
      t.t += cost;
      shown.emplace_back(cost, t.t);
      fresh.frame_presented();
    };
    if (!c.costly.empty()) {
      for (int i = 0; i < FrameClock::COST_WINDOW; ++i) run(2 * MS);
    }
    for (const std::int64_t cost : c.costly) run(cost);
    for (int i = 0; i < 2 * FrameClock::COST_WINDOW; ++i) run(2 * MS);
    std::int64_t longest = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
      if (shown[i].first != 2 * MS || shown[i - 1].first != 2 * MS) continue;
      longest = std::max(longest, shown[i].second - shown[i - 1].second);
    }
    EXPECT_LE(longest, period + FrameClock::LEAD_FALL_NS);
    EXPECT_EQ(fresh.lead_ns(), 3 * MS) << "and it comes back to the learnt lead";
  }
}

TEST_F(FrameClockTest, LearnsAHighPercentileOfRecentCostsWithinItsBounds) {
  struct Case {
    const char* name;
    std::int64_t cost;
    std::int64_t lead;
  };
  const Case cases[] = {
      {"cheap frames keep the least lead", 200000, FrameClock::LEAD_MIN_NS},
      {"6 ms frames", 6 * MS, 7 * MS},
      {"frames longer than a period lead by a period", 40 * MS, 0},
  };
  for (const Case& c : cases) {
    FakeTime t;
    FrameClock fresh(60, &t);
    for (int i = 0; i < FrameClock::COST_WINDOW; ++i) {
      fresh.wait_for_latch();
      t.t += c.cost;
      fresh.frame_presented();
    }
    EXPECT_EQ(fresh.lead_ns(), c.lead == 0 ? fresh.period_ns() : c.lead) << c.name;
  }
  // A rare costly frame (under 2 % of the window) does not move the lead; a run of them does.
  frames(FrameClock::COST_WINDOW, 2 * MS);
  frame(12 * MS);
  EXPECT_EQ(clock.lead_ns(), 3 * MS);
  frames(5, 12 * MS);
  EXPECT_EQ(clock.lead_ns(), 13 * MS);
  // Once they have left the window, it goes back down.
  frames(FrameClock::COST_WINDOW, 2 * MS);
  EXPECT_EQ(clock.lead_ns(), 3 * MS);
}

TEST_F(FrameClockTest, AfterAnOverrunTheNextFrameLeadsByThatCostAndTheGridStays) {
  frames(FrameClock::COST_WINDOW, 2 * MS);
  const Frame before = frame(2 * MS);
  const std::int64_t due = before.presented + MS + period;  // the next frame's due time
  const Frame late = frame(9 * MS);                         // latched 3 ms before due: 6 ms late
  EXPECT_EQ(late.latched, due - 3 * MS);
  EXPECT_EQ(late.presented, due + 6 * MS);
  // The next frame reads its input 9 + 1 ms before it is due, room for another frame that
  // costly; not at once, which would show it right behind the late one.
  const Frame next = frame(2 * MS);
  EXPECT_EQ(next.latched, due + period - 10 * MS);
  // The ones after come back toward the old latch a ms a frame, on the old grid.
  const Frame back = frame(2 * MS);
  EXPECT_EQ(back.latched, due + 2 * period - 10 * MS + FrameClock::LEAD_FALL_NS);
  frames(10, 2 * MS);
  // A frame costlier than a period, but no stall: the next one starts at once, to catch up,
  // and the grid still holds.
  const Frame slow = frame(period + 5 * MS);
  EXPECT_EQ(frame(2 * MS).latched, slow.presented);
  EXPECT_EQ(frame(2 * MS).latched, due + 15 * period - 3 * MS);
}

TEST_F(FrameClockTest, AStallRestartsTheGridInsteadOfRushingThroughMissedFrames) {
  frames(FrameClock::COST_WINDOW, 2 * MS);
  const Frame stalled = frame(100 * MS);
  const Frame next = frame(2 * MS);
  EXPECT_EQ(next.latched, stalled.presented);  // at once
  const Frame after = frame(2 * MS);
  // Due a period after the stall ended: one frame per period, latched a period and a ms after
  // the one before, then a ms later each frame, back to the usual latch.
  EXPECT_EQ(after.latched, stalled.presented + period + FrameClock::LEAD_FALL_NS);
  frames(20, 2 * MS);
  EXPECT_EQ(frame(2 * MS).latched, stalled.presented + 23 * period - 3 * MS);
}

TEST_F(FrameClockTest, InputEndsTheWaitEarlyButNeverBeforeTheFramesPeriodBegins) {
  FakeInput input(time);
  frames(FrameClock::COST_WINDOW, 2 * MS);
  const Frame last = frame(2 * MS);
  const std::int64_t begins = last.presented + MS;  // the due time of `last`
  // Input 5 ms into the next period: that frame starts then, not 3 ms before it is due.
  input.at = begins + 5 * MS;
  const Frame early = frame(2 * MS, &input);
  EXPECT_EQ(early.latched, begins + 5 * MS);
  // Input already waiting when that frame is done: the next one still waits for its period.
  input.at = early.presented;
  const Frame held_back = frame(2 * MS, &input);
  EXPECT_EQ(held_back.latched, begins + period);
  // No input: the usual latch.
  input.at = INT64_MAX;
  const Frame usual = frame(2 * MS, &input);
  EXPECT_EQ(usual.latched, begins + 3 * period - 3 * MS);
}

// A waiter that never sees input and does not keep to its timeout: it comes back `late` past its
// deadline, or, with `late` 0, half-way through the time it was given.
class SloppyWaiter final : public InputWaiter {
 public:
  SloppyWaiter(FakeTime& time, std::int64_t late) : time_(time), late_(late) {}
  bool wait_for_input(std::int64_t timeout_ns) override {
    time_.t += late_ > 0 ? timeout_ns + late_ : timeout_ns / 2;
    return false;
  }

 private:
  FakeTime& time_;
  std::int64_t late_;
};

TEST_F(FrameClockTest, AMenuFramesCostCountsFromItsPlannedLatchSoTheLeadCoversALateWaiter) {
  struct Case {
    const char* name;
    std::int64_t late;  // past each deadline the waiter gave
    std::int64_t lead;  // what the lead learns: the frame's 2 ms, the lateness, the margin
  };
  const Case cases[] = {
      {"wakes 5 ms late", 5 * MS, 8 * MS},
      {"wakes early, again and again", 0, 3 * MS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTime t;
    FrameClock menu(60, &t);
    SloppyWaiter waiter(t, c.late);
    const std::int64_t start = t.t;
    std::int64_t last_late = 0;  // how late the last frame presented, past its due time
    for (int i = 0; i < 2 * FrameClock::COST_WINDOW; ++i) {
      menu.wait_for_latch(&waiter);
      t.t += 2 * MS;
      last_late = t.t - (start + (i + 1) * period);
      menu.frame_presented();
    }
    EXPECT_EQ(menu.lead_ns(), c.lead);
    EXPECT_LE(last_late, 0) << "the frames present after they are due";
  }
}

TEST_F(FrameClockTest, TheLastFrameIsPacedToItsDueTime) {
  frames(FrameClock::COST_WINDOW, 2 * MS);
  const Frame last = frame(2 * MS);
  clock.wait_until_due();
  EXPECT_EQ(time.t, last.presented + MS);
}

}  // namespace
}  // namespace vellicor
