// One picture drawn on several cores: the canvas cut into horizontal bands of pixel rows, each
// band drawn by one thread through a band canvas (Canvas::begin_band), every band drawing
// everything that reaches it. Each pixel sees the same operations in the same order as on one
// core, so the picture and its write tracking are those of one core, bit for bit.
//
// The threads are started once and sleep between frames. A frame that draws in bands starts by
// handing them the weighing of its actors (where each is), which wakes them while the frame's
// other work goes on; they then wait awake for the drawing. Cuts fall where the work divides
// evenly, from the actors' rows and how fast each thread drew lately: a shower of bullets near
// the top of the screen gets thin bands there, and a core shared with another program less to
// draw.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "draw/canvas.h"

namespace vellicor {

// Worker threads that run the parts of one job at a time: run(parts, job) calls job(part) for
// every part 0 .. parts - 1 once, each on its own thread where it can, and returns when all
// have. Part p belongs to thread p (0 is the caller); a part whose thread has not started it by
// the time the caller is done with its own is run by the caller, so a worker the system is slow
// to schedule delays nothing. The threads sleep between jobs.
class DrawPool {
 public:
  // `threads` counts the caller: threads - 1 workers (none where the build has no threads).
  explicit DrawPool(int threads);
  ~DrawPool();
  DrawPool(const DrawPool&) = delete;
  DrawPool& operator=(const DrawPool&) = delete;

  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // How long workers wait awake after a job that another follows (`more`) before they sleep.
  static constexpr std::chrono::microseconds WARM_WAIT{2000};

  // `parts` is clamped to 1 .. threads(). The job must not throw. With `more`, another job
  // follows at once: the workers wait for it awake instead of sleeping.
  template <class Job>
  void run(int parts, Job&& job, bool more = false) {
    post(parts, job, more);
    join();
  }
  // run() in two halves: the workers start on their parts while the caller goes on with
  // something else; join() runs part 0 and whatever part no worker has started, and returns when
  // all are done. The job must outlive join(), and nothing but join() may come between.
  template <class Job>
  void post(int parts, Job& job, bool more = false) {
    using J = std::remove_reference_t<Job>;
    post_erased(
        parts, [](void* j, int part) { (*static_cast<J*>(j))(part); },
        const_cast<void*>(static_cast<const void*>(&job)), more);
  }
  void join();

 private:
  using Clock = std::chrono::steady_clock;
  // The last job that claimed each part, on a cache line of its own.
  struct alignas(64) Claim {
    std::atomic<std::uint64_t> job{0};
  };
  void post_erased(int parts, void (*call)(void*, int), void* job, bool more);
  // Claims part `part` of job `job` for the calling thread; false when another has.
  bool claim(int part, std::uint64_t job);
  void run_part(int part, bool caller, int parts);
  void work(int part);

  // The job being run: its number (from 1) in the high bits, then whether more follow (a bit),
  // then its parts (the low 8 bits).
  std::atomic<std::uint64_t> posted_{0};
  std::uint64_t jobs_ = 0;  // the caller's count of jobs posted
  void (*call_)(void*, int) = nullptr;
  void* job_ = nullptr;
  int parts_ = 0;             // of the job posted
  std::atomic<int> done_{0};  // parts of the current job finished
  std::unique_ptr<Claim[]> claims_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_cv_;
  bool caller_waiting_ = false;  // under mutex_
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
};

// The first row of each band over weight.size() rows, in order, with starts.back() ==
// weight.size() added as the end: the largest of band b's weight / share[b] as small as whole
// rows allow, every band at least one row (fewer bands when there are fewer rows: the first
// ones). Weights are the expected work on each row, negative counting as zero; shares that are
// not all positive count as equal.
void balance_bands(const std::vector<double>& weight, const std::vector<double>& share,
                   std::vector<int>& starts);
// Equal shares among `bands`.
void balance_bands(const std::vector<double>& weight, int bands, std::vector<int>& starts);

// The rows each actor of a frame reaches, in the order the actors draw: where to cut the bands,
// and then for each band the actors it must draw. A band that walks only its own list skips the
// others at no cost instead of testing every actor. Rows are pixel rows: bands cut anywhere.
class RowReach {
 public:
  // What drawing one actor costs in a band besides its pixels (its setup, its discs' clipping
  // and marking), in pixels of a bullet's square: measured on the bullet stress, where an actor
  // that reaches two bands costs as much again in the second as a 17 x 17 square of pixels.
  static constexpr double PER_ACTOR = 285;

  // For a canvas of `height` rows: `count` actors, none placed yet, to be placed by up to
  // `parts` threads at once (place()), or none, to be added one by one (add()).
  void start(int height, std::size_t count = 0, int parts = 1);
  // The next actor: every pixel it draws lies within `reach` pixels of the row at y (real), and
  // it covers as many columns, which is the work it adds to those rows. A y that is not finite
  // reaches every row (its drawing clips itself) and weighs nothing.
  void add(double y, int reach);
  // Actor i (< count) as add() would take it, by the thread doing `part` (< parts), once that
  // part has started (start_part): each i once, each part on one thread at a time; nothing else
  // is read or changed meanwhile.
  void start_part(int part);
  void place(int part, std::size_t i, double y, int reach);
  // Other work on the rows, one number per row (extra entries are ignored), done in each band
  // before its actors.
  void add_work(const std::vector<double>& per_row);
  std::size_t size() const { return reach_.size(); }
  // Per row: the pixels the actors' squares cover there, and add_work's.
  const std::vector<double>& weight() const;
  // The work of the band of rows first_row .. end_row - 1: its weight, and PER_ACTOR for each
  // actor that reaches it.
  double work(int first_row, int end_row) const;
  // balance_bands by work(): bands balanced with the cost of the actors that reach two.
  void cut(const std::vector<double>& share, std::vector<int>& starts) const;
  // Writes to out[0 ..) the indices of the actors that reach rows first_row .. end_row - 1, in
  // order, and returns how many (out grows to size() when smaller; its tail is left as is).
  std::size_t select(int first_row, int end_row, std::vector<std::uint32_t>& out) const;

 private:
  struct Rows {
    int first, last;  // first > last: none
  };
  int height_ = 0;
  std::vector<Rows> reach_;
  // What one part's actors add up to, per row: how much the summed width of their squares
  // changes there (and one past the last row), and how many start and end there.
  struct Tally {
    std::vector<double> steps;
    std::vector<std::uint32_t> first, last;
  };
  std::vector<Tally> tallies_;
  std::vector<double> other_;  // per row: add_work's
  // Summed once asked: the weights; below[y] the weight of rows 0 .. y - 1; starting[y] the
  // actors whose first row is above y, ended[y] those whose last row is (they reach no row from
  // y on).
  mutable bool summed_ = false;
  mutable std::vector<double> weight_, below_;
  mutable std::vector<std::uint32_t> starting_, ended_;
  void sum() const;
};

// The cores this process may run on (its affinity, where the system tells it): a process pinned
// to one core gains nothing from bands. At least 1.
int usable_cores();

// A pool with the band canvases it draws through.
class BandedDrawing {
 public:
  explicit BandedDrawing(int threads);

  int threads() const { return pool_.threads(); }
  int threads_asked() const { return asked_; }  // more than threads() where threads are lacking
  // Starts filling `reach` (RowReach::start and place) for a canvas of `height` rows with
  // `count` actors on the workers, while the caller does the frame's other work; place(i)
  // gives actor i's row and reach as a std::pair<double, int>. weighed() waits for it (and
  // weighs what no worker has started); between the two nothing may touch reach or what place
  // reads, and place must live till then. The workers then wait awake for the draw().
  template <class Place>
  void start_weighing(RowReach& reach, int height, std::size_t count, const Place& place) {
    reach.start(height, count, threads());
    weighing_ = {
        &reach, count, &place,
        [](const void* place, RowReach& reach, int part, std::size_t from, std::size_t to) {
          const Place& at = *static_cast<const Place*>(place);
          for (std::size_t i = from; i < to; ++i) {
            const std::pair<double, int> row = at(i);
            reach.place(part, i, row.first, row.second);
          }
        }};
    pool_.post(threads(), weigh_part_, true);
  }
  void weighed() { pool_.join(); }

  // Calls draw_band(band, b) for each band b of `whole` (a band canvas clips to its rows), the
  // bands cut by `reach`'s work (RowReach::cut), one for each thread: thread t draws band t,
  // then any band another thread has not started (one the system is slow to schedule). Returns
  // when every band is drawn and its marks are back in whole. Nothing else may touch whole
  // meanwhile, and draw_band may read what it likes but write nothing but the band it is given
  // (and what is its own by b).
  //
  // Bands that touch are drawn at once: a 1280-pixel row is a whole number of cache lines, so
  // on memory that starts on a line (a Canvas's own, a window's shared memory) no two threads
  // write one line. One band a thread cuts the picture in half as many places as two did (which
  // had kept touching bands apart, when rows shared lines), and an actor across a cut is drawn
  // in both bands.
  template <class DrawBand>
  void draw(Canvas& whole, const RowReach& reach, DrawBand&& draw_band) {
    const int bands = cut(reach);
    for (int b = 0; b < bands; ++b) band(b).begin_band(whole, starts_[b], starts_[b + 1]);
    pool_.run(threads(), [&](int thread) {
      for (int b; (b = pick(thread)) >= 0;) {
        const Clock::time_point start = Clock::now();
        draw_band(band(b), b);
        done(b, thread, start);
      }
    });
    whole.end_bands(canvases_.data(), bands);
    learn(bands);
  }

  // The last draw's bands: the first row of each, and the end.
  const std::vector<int>& starts() const { return starts_; }

 private:
  using Clock = std::chrono::steady_clock;
  // A band canvas on cache lines of its own: each band writes its canvas's revision on every
  // operation.
  struct alignas(64) Band {
    Canvas canvas{0, 0};
  };
  struct Slot {
    int state = 0;  // WAITING, DRAWING or DRAWN
    int thread = 0;
    double seconds = 0;
    double work = 0;  // RowReach::work of its rows
  };
  Canvas& band(int b) { return bands_[std::size_t(b)].canvas; }
  // Cuts the bands for this draw (by each thread's speed) and returns how many.
  int cut(const RowReach& reach);
  // The next band for `thread` to draw; -1 when none is left.
  int pick(int thread);
  void done(int b, int thread, Clock::time_point start);
  // Each thread's speed from how long its bands took for their work.
  void learn(int bands);
  // The weighing start_weighing posted: part p of it.
  struct Weighing {
    RowReach* reach = nullptr;
    std::size_t count = 0;
    const void* place = nullptr;
    void (*weigh)(const void* place, RowReach& reach, int part, std::size_t from,
                  std::size_t to) = nullptr;
  };
  struct WeighPart {
    BandedDrawing* self;
    void operator()(int part) const;
  };

  int asked_;
  DrawPool pool_;
  std::vector<Band> bands_;
  std::vector<Canvas*> canvases_;  // bands_' canvases
  std::vector<int> starts_;
  std::mutex picking_;  // guards slots_ during a draw
  std::vector<Slot> slots_;
  // Per thread: its drawing speed relative to the others' (mean 1), from the last frames.
  std::vector<double> speed_;
  std::vector<double> work_, time_;  // scratch for learn()
  Weighing weighing_;
  WeighPart weigh_part_{this};
};

}  // namespace vellicor
