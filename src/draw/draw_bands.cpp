// The draw pool's threads, the cutting of a picture into balanced bands and what reaches each
// (draw_bands.h).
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

// How long the caller waits awake for the last part before it sleeps: longer than a wake-up
// takes to be scheduled, tens of microseconds, which a band's few hundred would otherwise add.
constexpr std::chrono::microseconds JOIN_WAIT{1000};

// A moment's pause in a loop that waits for another core, the `spins`th: past the first few
// thousand (tens of microseconds) the core is offered to other threads too, for on a busy
// machine the thread waited for may be one waiting for this core.
inline void pause(int spins) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
  if (spins > 2048 && spins % 16 == 0) std::this_thread::yield();
}

constexpr std::uint64_t PART_BITS = 8;
constexpr std::uint64_t PART_MASK = (std::uint64_t{1} << PART_BITS) - 1;
constexpr std::uint64_t MORE = std::uint64_t{1} << PART_BITS;
constexpr std::uint64_t NUMBER_SHIFT = PART_BITS + 1;

}  // namespace

DrawPool::DrawPool(int threads) {
  const int workers = HAS_THREADS ? std::clamp(threads - 1, 0, static_cast<int>(PART_MASK) - 1) : 0;
  claims_ = std::make_unique<Claim[]>(std::size_t(workers) + 1);
  workers_.reserve(static_cast<std::size_t>(workers));
  for (int w = 0; w < workers; ++w) workers_.emplace_back([this, w] { work(w + 1); });
}

DrawPool::~DrawPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_.store(true);
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

bool DrawPool::claim(int part, std::uint64_t job) {
  std::atomic<std::uint64_t>& c = claims_[std::size_t(part)].job;
  std::uint64_t seen = c.load(std::memory_order_relaxed);
  while (seen < job) {
    if (c.compare_exchange_weak(seen, job, std::memory_order_acq_rel)) return true;
  }
  return false;
}

void DrawPool::run_part(int part, bool caller, int parts) {
  call_(job_, part);
  if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == parts && !caller) {
    // The last part: the caller may be asleep waiting for it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (caller_waiting_) done_cv_.notify_one();
  }
}

void DrawPool::post_erased(int parts, void (*call)(void*, int), void* job, bool more) {
  parts_ = std::clamp(parts, 1, threads());
  call_ = call;
  job_ = job;
  done_.store(0, std::memory_order_relaxed);
  if (parts_ == 1) return;  // the caller's alone, in join()
  const std::uint64_t number = ++jobs_;
  posted_.store(number << NUMBER_SHIFT | (more ? MORE : 0) | std::uint64_t(parts_),
                std::memory_order_release);
  {
    // Taken after the job is posted, so a worker going to sleep either sees it or is woken.
    std::lock_guard<std::mutex> lock(mutex_);
  }
  // One worker woken here, and it wakes the others: each wake-up of a sleeping thread costs
  // the waker tens of microseconds (on a virtual machine most of all), and the caller has the
  // frame to get on with.
  wake_.notify_one();
}

void DrawPool::join() {
  const int parts = parts_;
  if (parts == 1) {
    run_part(0, true, 1);
    return;
  }
  for (int p = 0; p < parts; ++p) {
    if (claim(p, jobs_)) run_part(p, true, parts);
  }
  const Clock::time_point until = Clock::now() + JOIN_WAIT;
  for (int spins = 0; done_.load(std::memory_order_acquire) != parts; ++spins) {
    pause(spins);
    if (spins % 64 == 63 && Clock::now() > until) {
      std::unique_lock<std::mutex> lock(mutex_);
      caller_waiting_ = true;
      done_cv_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == parts; });
      caller_waiting_ = false;
      break;
    }
  }
}

void DrawPool::work(int part) {
  std::uint64_t seen = 0;  // the last job looked at
  Clock::time_point awake_until{};
  for (int spins = 0;; ++spins) {
    if (stopping_.load(std::memory_order_acquire)) return;
    const std::uint64_t posted = posted_.load(std::memory_order_acquire);
    if ((posted >> NUMBER_SHIFT) != seen) {
      seen = posted >> NUMBER_SHIFT;
      const int parts = static_cast<int>(posted & PART_MASK);
      // A successful claim means the job is not finished: what it points to is alive.
      if (part < parts && claim(part, seen)) run_part(part, false, parts);
      // Awake for the job that follows, else asleep till the next frame's.
      awake_until = (posted & MORE) != 0 ? Clock::now() + WARM_WAIT : Clock::time_point{};
      spins = 0;
      continue;
    }
    pause(spins);
    if (spins % 64 != 63 || Clock::now() < awake_until) continue;
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [&] { return stopping_.load() || (posted_.load() >> NUMBER_SHIFT) != seen; });
    lock.unlock();
    wake_.notify_all();  // the others, asleep still (post() woke only one)
    spins = 0;
  }
}

namespace {

// Cuts `rows` rows into share.size() bands (fewer when there are fewer rows) so that the largest
// cost(first, end) / share is as small as whole rows allow, cost(first, end) being the work of
// the rows first .. end - 1: not negative, growing as a band grows either way. Packing each band
// as full as a bound allows tells whether the bound can be kept; the smallest one that can is
// bisected.
template <class Cost>
void cut_bands(int rows, const std::vector<double>& share, Cost&& cost, std::vector<int>& starts) {
  rows = std::max(rows, 0);
  const int bands = std::clamp(static_cast<int>(share.size()), 1, std::max(1, rows));
  double shares = 0;
  bool positive = true;
  for (int b = 0; b < bands; ++b) {
    positive = positive && share[std::size_t(b)] > 0 && share[std::size_t(b)] < 1e300;
    shares += share[std::size_t(b)];
  }
  auto s = [&](int b) { return positive ? share[std::size_t(b)] / shares : 1.0 / bands; };
  starts.assign(1, 0);
  if (bands == 1) {
    starts.push_back(std::max(rows, 1));
    return;
  }
  // With nothing weighed, every row weighs the same: even bands.
  const bool even = !(cost(0, rows) > 0);
  auto work = [&](int first, int end) { return even ? double(end - first) : cost(first, end); };
  // The bound is bisected to a millionth: a band that fits it that closely fits.
  constexpr double SLACK = 1 + 1e-6;
  auto pack = [&](double bound, std::vector<int>* cuts) {
    bound *= SLACK;
    int first = 0;
    for (int b = 0; b + 1 < bands; ++b) {
      const int highest = rows - (bands - 1 - b);  // every band after keeps a row
      const double cap = bound * s(b);
      if (work(first, first + 1) > cap) return false;
      // The last end that keeps the cap: work grows with the end.
      int end = first + 1;
      for (int top = highest; end < top;) {
        const int mid = end + (top - end + 1) / 2;
        if (work(first, mid) <= cap) {
          end = mid;
        } else {
          top = mid - 1;
        }
      }
      if (cuts != nullptr) cuts->push_back(end);
      first = end;
    }
    return work(first, rows) <= bound * s(bands - 1);
  };
  double lo = 0;
  double hi = 0;  // a bound any cut keeps
  for (int b = 0; b < bands; ++b) hi = std::max(hi, work(0, rows) / s(b));
  while (hi - lo > hi * 1e-6) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (pack(mid, nullptr) ? hi : lo) = mid;
  }
  pack(hi, &starts);
  starts.push_back(rows);
}

}  // namespace

void balance_bands(const std::vector<double>& weight, const std::vector<double>& share,
                   std::vector<int>& starts) {
  std::vector<double> below(weight.size() + 1, 0.0);
  for (std::size_t r = 0; r < weight.size(); ++r)
    below[r + 1] = below[r] + std::max(0.0, weight[r]);
  cut_bands(
      static_cast<int>(weight.size()), share,
      [&](int first, int end) { return below[std::size_t(end)] - below[std::size_t(first)]; },
      starts);
}

void balance_bands(const std::vector<double>& weight, int bands, std::vector<int>& starts) {
  balance_bands(weight, std::vector<double>(std::size_t(std::max(1, bands)), 1.0), starts);
}

void RowReach::start(int height, std::size_t count, int parts) {
  height_ = std::max(0, height);
  reach_.resize(count);  // each entry written by place()
  tallies_.resize(std::size_t(std::max(1, parts)));
  other_.assign(std::size_t(height_), 0.0);
  summed_ = false;
  // One part's tally is cleared here; with more, each part clears its own (start_part()), so
  // that several threads share the work.
  if (parts <= 1) start_part(0);
}

void RowReach::start_part(int part) {
  if (part < 0 || std::size_t(part) >= tallies_.size()) return;
  // Each tally's grids padded at their ends, so that no two threads' share a cache line.
  constexpr std::size_t PAD = 16;
  const std::size_t rows = std::size_t(height_);
  Tally& t = tallies_[std::size_t(part)];
  t.steps.assign(rows + 1 + PAD, 0.0);
  t.first.assign(rows + PAD, 0);
  t.last.assign(rows + PAD, 0);
}

void RowReach::add(double y, int reach) {
  summed_ = false;
  reach_.emplace_back();
  place(0, reach_.size() - 1, y, reach);
}

void RowReach::place(int part, std::size_t i, double y, int reach) {
  // Nothing shared written: start() has marked the sums stale already.
  if (height_ == 0 || i >= reach_.size() || part < 0 || std::size_t(part) >= tallies_.size()) {
    return;
  }
  Tally& t = tallies_[std::size_t(part)];
  reach_[i] = {1, 0};  // none, unless found below
  if (!(y > -1e6 && y < 1e6)) {
    // Not finite (or far beyond any canvas): every band draws it; it weighs nothing.
    reach_[i] = {0, height_ - 1};
    ++t.first[0];
    ++t.last[std::size_t(height_ - 1)];
    return;
  }
  reach = std::max(reach, 0);
  int centre = static_cast<int>(y);  // floor: y is far within int's range
  centre -= centre > y;
  const int y0 = std::max(0, centre - reach);
  const int y1 = std::min(height_ - 1, centre + reach);
  if (y0 > y1) return;  // no row: left as none
  reach_[i] = {y0, y1};
  ++t.first[std::size_t(y0)];
  ++t.last[std::size_t(y1)];
  // Its width on each of the rows y0 .. y1, as a step up and a step down: summed once for all.
  const double width = 2.0 * reach + 1;
  t.steps[std::size_t(y0)] += width;
  t.steps[std::size_t(y1) + 1] -= width;
}

void RowReach::add_work(const std::vector<double>& per_row) {
  summed_ = false;
  for (std::size_t y = 0; y < other_.size() && y < per_row.size(); ++y) {
    other_[y] += std::max(0.0, per_row[y]);
  }
}

const std::vector<double>& RowReach::weight() const {
  sum();
  return weight_;
}

void RowReach::sum() const {
  if (summed_) return;
  const std::size_t rows = std::size_t(height_);
  weight_.resize(rows);
  below_.resize(rows + 1);
  starting_.resize(rows + 1);
  ended_.resize(rows + 1);
  below_[0] = 0;
  starting_[0] = ended_[0] = 0;
  double width = 0;  // of the actors' squares on the row
  for (std::size_t y = 0; y < rows; ++y) {
    std::uint32_t first = 0, last = 0;
    for (const Tally& t : tallies_) {
      width += t.steps[y];
      first += t.first[y];
      last += t.last[y];
    }
    weight_[y] = width + other_[y];
    below_[y + 1] = below_[y] + weight_[y];
    starting_[y + 1] = starting_[y] + first;
    ended_[y + 1] = ended_[y] + last;
  }
  summed_ = true;
}

double RowReach::work(int first_row, int end_row) const {
  sum();
  first_row = std::clamp(first_row, 0, height_);
  end_row = std::clamp(end_row, first_row, height_);
  // The actors reaching the band: those starting above its end, but for those ended above it.
  const double actors = double(starting_[std::size_t(end_row)]) - ended_[std::size_t(first_row)];
  return below_[std::size_t(end_row)] - below_[std::size_t(first_row)] +
         (end_row > first_row ? PER_ACTOR * actors : 0.0);
}

void RowReach::cut(const std::vector<double>& share, std::vector<int>& starts) const {
  sum();
  cut_bands(
      height_, share, [&](int first, int end) { return work(first, end); }, starts);
}

std::size_t RowReach::select(int first_row, int end_row, std::vector<std::uint32_t>& out) const {
  const std::size_t n = reach_.size();
  if (out.size() < n) out.resize(n);
  // Without a branch per actor: which bands an actor reaches follows no pattern.
  std::uint32_t* o = out.data();
  std::size_t k = 0;
  const Rows* r = reach_.data();
  for (std::size_t i = 0; i < n; ++i) {
    o[k] = static_cast<std::uint32_t>(i);
    k += std::size_t((r[i].last >= first_row) & (r[i].first < end_row) & (r[i].first <= r[i].last));
  }
  return k;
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
  const std::size_t n = static_cast<std::size_t>(pool_.threads());
  bands_.resize(n);
  for (Band& b : bands_) canvases_.push_back(&b.canvas);
  slots_.resize(n);
  speed_.assign(n, 1.0);
}

namespace {
constexpr int WAITING = 0;
constexpr int DRAWING = 1;
constexpr int DRAWN = 2;
}  // namespace

int BandedDrawing::cut(const RowReach& reach) {
  reach.cut(speed_, starts_);
  const int bands = static_cast<int>(starts_.size()) - 1;
  for (int b = 0; b < bands; ++b) {
    slots_[std::size_t(b)] = {WAITING, -1, 0.0,
                              reach.work(starts_[std::size_t(b)], starts_[std::size_t(b) + 1])};
  }
  return bands;
}

int BandedDrawing::pick(int thread) {
  const int bands = static_cast<int>(starts_.size()) - 1;
  std::lock_guard<std::mutex> lock(picking_);
  auto waiting = [&](int b) {
    return b >= 0 && b < bands && slots_[std::size_t(b)].state == WAITING;
  };
  // Its own band first; else the waiting band with the most work.
  int pick = waiting(thread) ? thread : -1;
  for (int b = 0; pick < 0 && b < bands; ++b) {
    if (waiting(b) && (pick < 0 || slots_[std::size_t(b)].work > slots_[std::size_t(pick)].work)) {
      pick = b;
    }
  }
  if (pick >= 0) slots_[std::size_t(pick)].state = DRAWING;
  return pick;
}

void BandedDrawing::done(int b, int thread, Clock::time_point start) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::lock_guard<std::mutex> lock(picking_);
  Slot& s = slots_[std::size_t(b)];
  s.state = DRAWN;
  s.thread = thread;
  s.seconds = seconds;
}

void BandedDrawing::WeighPart::operator()(int part) const {
  const Weighing& w = self->weighing_;
  // On the workers, part 0 (the caller's, which has other work meanwhile) left empty.
  const std::size_t parts = std::size_t(std::max(1, self->threads() - 1));
  const std::size_t p = self->threads() > 1 ? std::size_t(part) - 1 : 0;
  w.reach->start_part(part);
  if (self->threads() > 1 && part == 0) return;
  w.weigh(w.place, *w.reach, part, w.count * p / parts, w.count * (p + 1) / parts);
}

void BandedDrawing::learn(int bands) {
  // How much of the new measure each frame takes, and how far one frame may move a speed: a
  // thread the system held up once gets less for a few frames, not nothing.
  constexpr double TAKE = 0.25;
  constexpr double MOST = 4.0;
  const std::size_t threads = speed_.size();
  work_.assign(threads, 0.0);
  time_.assign(threads, 0.0);
  for (int b = 0; b < bands; ++b) {
    const Slot& s = slots_[std::size_t(b)];
    if (s.thread < 0 || std::size_t(s.thread) >= threads) continue;
    work_[std::size_t(s.thread)] += s.work;
    time_[std::size_t(s.thread)] += s.seconds;
  }
  int measured = 0;
  double mean = 0;
  for (std::size_t t = 0; t < threads; ++t) {
    if (!(work_[t] > 0) || !(time_[t] > 0)) continue;
    work_[t] /= time_[t];  // now its rate
    mean += work_[t];
    ++measured;
  }
  if (measured < 2) return;
  mean /= measured;
  for (std::size_t t = 0; t < threads; ++t) {
    if (!(work_[t] > 0) || !(time_[t] > 0)) continue;
    const double r = std::clamp(work_[t] / mean, 1 / MOST, MOST);
    speed_[t] = std::clamp(speed_[t] + TAKE * (r - speed_[t]), 1 / MOST, MOST);
  }
}

}  // namespace vellicor
