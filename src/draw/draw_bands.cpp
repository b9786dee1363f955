// The draw pool's threads and the cutting of a picture into balanced bands (draw_bands.h).
#include "draw/draw_bands.h"

#include <algorithm>
#include <cmath>

#if defined(__linux__)
#include <sched.h>
#endif

namespace vellicor {

namespace {

// The browser build has no threads unless it is built for them: everything on the caller.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool HAS_THREADS = false;
#else
constexpr bool HAS_THREADS = true;
#endif

}  // namespace

DrawPool::DrawPool(int threads) {
  const int workers = HAS_THREADS ? std::max(0, threads - 1) : 0;
  workers_.reserve(static_cast<std::size_t>(workers));
  for (int w = 0; w < workers; ++w) workers_.emplace_back([this, w] { work(w + 1); });
}

DrawPool::~DrawPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void DrawPool::run_erased(int parts, void (*call)(void*, int), void* job) {
  parts = std::clamp(parts, 1, threads());
  if (parts > 1) {
    std::lock_guard<std::mutex> lock(mutex_);
    parts_ = parts;
    pending_ = parts - 1;
    call_ = call;
    job_ = job;
    ++generation_;
  }
  if (parts > 1) wake_.notify_all();
  call(job, 0);
  if (parts > 1) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return pending_ == 0; });
  }
}

void DrawPool::work(int part) {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    if (part >= parts_) continue;  // a job of fewer parts than threads: nothing for this one
    void (*call)(void*, int) = call_;
    void* job = job_;
    lock.unlock();
    call(job, part);
    lock.lock();
    if (--pending_ == 0) done_.notify_one();
  }
}

void balance_bands(const std::vector<double>& weight, int bands, std::vector<int>& starts) {
  const int rows = static_cast<int>(weight.size());
  bands = std::clamp(bands, 1, std::max(1, rows));
  double total = 0;
  for (double w : weight) total += std::max(0.0, w);
  // With nothing weighed, every row weighs the same: even bands.
  const bool even = !(total > 0);
  if (even) total = rows;
  auto w = [&](int row) { return even ? 1.0 : std::max(0.0, weight[row]); };
  starts.clear();
  starts.push_back(0);
  double sum = 0;  // the weight of rows 0 .. row - 1
  int row = 0;
  for (int b = 1; b < bands; ++b) {
    const double share = total * b / bands;
    const int lowest = starts.back() + 1;    // the band before keeps a row
    const int highest = rows - (bands - b);  // every band after gets one
    while (row < highest && (row < lowest || sum + w(row) <= share)) sum += w(row++);
    // The row that crosses the share goes to whichever side leaves the sum nearer to it.
    if (row < highest && sum + w(row) - share < share - sum) sum += w(row++);
    starts.push_back(row);
  }
  starts.push_back(std::max(rows, 1));
}

void weigh_rows(std::vector<double>& weight, int height, double y, int reach) {
  if (!(y > -1e6 && y < 1e6) || reach < 0) return;
  const int centre = static_cast<int>(std::floor(y));
  const int y0 = std::max(0, centre - reach);
  const int y1 = std::min(
      {height - 1, centre + reach, static_cast<int>(weight.size()) * Canvas::DAMAGE_TILE - 1});
  const double width = 2.0 * reach + 1;
  for (int row = y0; row <= y1;) {
    const int tile = row / Canvas::DAMAGE_TILE;
    const int end = std::min(y1, (tile + 1) * Canvas::DAMAGE_TILE - 1);
    weight[static_cast<std::size_t>(tile)] += width * (end - row + 1);
    row = end + 1;
  }
}

int usable_cores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

BandedDrawing::BandedDrawing(int threads) : asked_(threads), pool_(threads) {
  bands_.reserve(static_cast<std::size_t>(pool_.threads()));
  for (int b = 0; b < pool_.threads(); ++b) bands_.emplace_back(0, 0);
}

}  // namespace vellicor
