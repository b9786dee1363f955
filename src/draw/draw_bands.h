// One picture drawn on several cores: the canvas cut into horizontal bands of whole tile rows,
// each band drawn by its own thread through a band canvas (Canvas::begin_band), every band
// drawing everything that reaches it. Each pixel sees the same operations in the same order as
// on one core, so the picture and its write tracking are those of one core, bit for bit.
//
// The threads are started once and then block between frames (no spinning). Cuts fall where
// the work divides evenly, from a weight per tile row the caller estimates (where the actors
// are): a shower of bullets near the top of the screen gets thin bands there.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "draw/canvas.h"

namespace vellicor {

// Worker threads that run the parts of one job at a time: run(parts, job) calls job(0) on the
// calling thread and job(1) .. job(parts - 1) on the workers, and returns when all have.
class DrawPool {
 public:
  // `threads` counts the caller: threads - 1 workers (none where the build has no threads).
  explicit DrawPool(int threads);
  ~DrawPool();
  DrawPool(const DrawPool&) = delete;
  DrawPool& operator=(const DrawPool&) = delete;

  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // `parts` is clamped to 1 .. threads(). The job must not throw.
  template <class Job>
  void run(int parts, Job&& job) {
    using J = std::remove_reference_t<Job>;
    run_erased(
        parts, [](void* j, int part) { (*static_cast<J*>(j))(part); },
        const_cast<void*>(static_cast<const void*>(&job)));
  }

 private:
  void run_erased(int parts, void (*call)(void*, int), void* job);
  void work(int part);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::uint64_t generation_ = 0;  // moves once per job
  int parts_ = 0;
  int pending_ = 0;  // parts of the current job not yet finished on a worker
  void (*call_)(void*, int) = nullptr;
  void* job_ = nullptr;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// The first tile row of each of `bands` bands over weight.size() tile rows, in order, with
// starts.back() == weight.size() added as the end: each band's weight as near the total's equal
// share as whole rows allow, every band at least one row (fewer bands when there are fewer
// rows). Weights are the expected work on each row; negative counts as zero.
void balance_bands(const std::vector<double>& weight, int bands, std::vector<int>& starts);

// Adds to `weight` (one number per tile row of a canvas `height` pixels high) the work of
// something drawn over the rows y - reach .. y + reach and as many columns: its pixels on each
// tile row. Positions that are not finite, or far off, add nothing.
void weigh_rows(std::vector<double>& weight, int height, double y, int reach);

// The cores this process may run on (its affinity, where the system tells it): a process pinned
// to one core gains nothing from bands. At least 1.
int usable_cores();

// A pool with the band canvases it draws through.
class BandedDrawing {
 public:
  explicit BandedDrawing(int threads);

  int threads() const { return pool_.threads(); }
  int threads_asked() const { return asked_; }  // more than threads() where threads are lacking

  // Calls draw_band(band) for each band of `whole` (one thread each; a band canvas clips to its
  // rows), with `row_weight` one number per tile row of whole (Canvas::damage_rows()). Returns
  // when every band is drawn and its marks are back in whole. Nothing else may touch whole
  // meanwhile, and draw_band may read what it likes but write nothing but the band it is given.
  template <class DrawBand>
  void draw(Canvas& whole, const std::vector<double>& row_weight, DrawBand&& draw_band) {
    balance_bands(row_weight, threads(), starts_);
    const int bands = static_cast<int>(starts_.size()) - 1;
    for (int b = 0; b < bands; ++b) bands_[b].begin_band(whole, starts_[b], starts_[b + 1]);
    pool_.run(bands, [&](int b) { draw_band(bands_[b]); });
    for (int b = 0; b < bands; ++b) whole.end_band(bands_[b]);
  }

 private:
  int asked_;
  DrawPool pool_;
  std::vector<Canvas> bands_;
  std::vector<int> starts_;
};

}  // namespace vellicor
