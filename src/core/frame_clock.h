// Paces the frame loop at `fps` frames a second, late-latched: each frame is due at a fixed point
// of a steady grid (one period apart), and the loop sleeps until shortly before that point, then
// reads its input, updates, draws and presents. How long before ("the lead") is learnt from the
// measured cost of recent frames, so that a costly frame still presents on time and the input it
// shows is as fresh as it can be.
#pragma once

#include <array>
#include <cstdint>

namespace vellicor {

// What may end a frame's wait early: input that has arrived (the event pump).
class InputWaiter {
 public:
  virtual ~InputWaiter() = default;
  // Waits at most `timeout_ns` (it may return sooner, without input); true when input is waiting.
  virtual bool wait_for_input(std::int64_t timeout_ns) = 0;
};

// The clock the frame clock reads and sleeps on: the monotonic clock in the game; a fake one in
// the tests of the schedule.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual std::int64_t now_ns() = 0;
  virtual void sleep_until_ns(std::int64_t deadline_ns) = 0;
};

// The monotonic clock the game paces on (what a FrameClock made without `time` uses).
TimeSource& monotonic_time();

class FrameClock {
 public:
  // `time` defaults to the monotonic clock; a given one must outlive the clock.
  explicit FrameClock(int fps, TimeSource* time = nullptr);

  // Sleeps until this frame should take its input: the lead before it is due. The first frame
  // starts at once, and while the lead is still being learnt (the first COST_WARM_UP frames)
  // each starts as its period begins, unlatched. After a frame that overran its due time, the
  // next one takes at least that frame's cost (plus the margin) as its lead: it falls back
  // toward the unlatched start as far as a frame that costly needs and no further, so it does
  // not present right behind the late one and leave a gap of almost two periods after itself.
  // A lead rises at once but falls by at most LEAD_FALL_NS a frame (after the warm-up, after an
  // overrun, after a stall): a frame never takes its input more than a period and LEAD_FALL_NS
  // after the one before did (or was to), so the clock itself stretches no gap between two
  // presents by more than that.
  //
  // With `early`, input that arrives once the frame's period has begun starts the frame at
  // once: still one frame per period, so never more than `fps` a second, but that frame comes
  // sooner and the next one keeps its place on the grid. For screens where nothing moves with
  // the frames (menus, a paused or finished run): a live run keeps its steady cadence instead.
  void wait_for_latch(InputWaiter* early = nullptr);
  // Call as soon as the frame has been presented: its cost, counted from the moment it was to
  // take its input (so a late wake-up is part of it), joins the recent costs the lead is learnt
  // from, and the next frame is scheduled one period after this one was due. A frame more than a
  // period late restarts the grid from now rather than rushing to catch up.
  void frame_presented();
  // Sleeps until the frame last presented was due: the loop's last frame is paced too.
  void wait_until_due();

  // The learnt lead, in ns: a high percentile of the recent costs plus a margin, never less
  // than LEAD_MIN_NS and never more than a period.
  std::int64_t lead_ns() const { return lead_ns_; }
  std::int64_t period_ns() const { return period_ns_; }

  // Recent frames the lead is learnt from (two seconds at 60 fps), and how many must have been
  // measured before the lead is trusted.
  static constexpr int COST_WINDOW = 120;
  static constexpr int COST_WARM_UP = 30;
  // The percentile (of 1000) and the margin on top of it.
  static constexpr int COST_PERMILLE = 980;
  static constexpr std::int64_t LEAD_MARGIN_NS = 1000000;
  static constexpr std::int64_t LEAD_MIN_NS = 2000000;
  // How much later in its period than the frame before a frame may take its input.
  static constexpr std::int64_t LEAD_FALL_NS = 1000000;

 private:
  void learn(std::int64_t cost_ns);

  TimeSource& time_;
  std::int64_t period_ns_;
  std::int64_t due_ns_ = 0;       // when the current (or next) frame is due; 0 before the first
  std::int64_t last_due_ns_ = 0;  // when the frame last presented was due
  std::int64_t latch_ns_ = 0;     // when the current frame was to take its input
  std::int64_t lead_ns_;          // learnt from the recent costs
  std::int64_t next_lead_ns_;     // what the next frame takes: the learnt lead, or more (above)
  std::array<std::int64_t, COST_WINDOW> costs_{};
  int cost_count_ = 0;  // costs measured so far, up to COST_WINDOW
  int cost_next_ = 0;   // where the next cost goes (a ring)
};

}  // namespace vellicor
