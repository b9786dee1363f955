// What every benchmark here shares: the floor every ratio divides by, percentiles, CPU clocks,
// and the markdown tables that scripts/bench-all.sh writes into docs/performance.md.
//
// Drawing is divided by two floors, both timed in the same process as the figures divided by
// them, from memory whose every cache line was first flushed from all cache levels:
//  * the ordinary cold write: a canvas fill of 1280 x 720 (the game's own widest write) with
//    ordinary stores, which read every line in before writing it; what a frame that touches
//    the whole window pays at least, drawn the way the game draws.
//  * the streaming-store write: the same 3.69 MB written with non-temporal stores, which skip
//    the read: the machine's real write bandwidth, the floor under any way of writing a window.
// A cache-hot fill is three to five times faster and flatters every ratio; a frame of the game
// starts with its screen mostly out of cache. On a shared machine both floors move with the
// memory traffic of other jobs, so a ratio to them holds better than a wall time.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vellicor {
namespace bench {

// Median milliseconds of `samples` cold 1280 x 720 writes (wall time; pin the process to one
// core, as scripts/bench-all.sh does, for a steady figure).
double cold_write_ms(int samples = 31);
// Median milliseconds of `samples` streaming-store 1280 x 720 writes from cold memory (where
// the processor has no such stores: ordinary ones, and the figure equals the cold write's).
double streaming_write_ms(int samples = 31);

// Both floors of one moment; a benchmark measures them before and after its figures and
// divides by the mean of the two.
struct Floors {
  double cold_ms = 0.0;
  double streaming_ms = 0.0;
};
Floors measure_floors(int samples = 31);
Floors mean(const Floors& a, const Floors& b);
// The sentence a drawing table is headed by: both floors named, with their figures.
std::string floors_sentence(const Floors& f);

// The q-quantile (0 <= q <= 1) of the samples, nearest rank; 0 for no samples.
double percentile(std::vector<double> samples, double q);
inline double median(std::vector<double> samples) {
  return percentile(std::move(samples), 0.5);
}

// Milliseconds of CPU time: this thread's, and the whole process's (every thread, user and
// system).
double thread_cpu_ms();
double process_cpu_ms();
// Peak resident memory of this process in KiB (getrusage's maxrss).
long peak_rss_kib();

// printf into a string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// "0.183 ms" with three significant digits at most (and never fewer than the whole
// milliseconds), "1.4 x".
std::string ms(double value);
std::string times(double ratio);
// "median 0.912 ms, p99 1.734" of samples in milliseconds.
std::string median_p99(const std::vector<double>& samples_ms);
// 20000 as "20,000".
std::string thousands(long long value);
// "met" or "**missed**".
const char* verdict(bool met);

// A markdown table: header, then rows of cells; printed with one blank line after it.
class Table {
 public:
  explicit Table(std::vector<std::string> header) : header_(std::move(header)) {}
  void row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  void print(std::FILE* out = stdout) const;

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

// True (and the argument removed) when argv holds `flag`.
bool take_flag(int& argc, char** argv, const char* flag);

// What a Google Benchmark program divides its figures by.
struct Denominator {
  std::string what;  // e.g. "one 1280 x 720 write from cold memory"
  double ms = 0.0;
};

// main() of a Google Benchmark program. With --markdown: one table row per benchmark (its
// label set with State::SetLabel says what it measures), the median per iteration when
// repetitions were asked for, and its ratio to `denominator()`, which is called once before
// and once after the benchmarks run (the two are averaged: the same run's floor). Without it,
// Google Benchmark's own console output, then the denominator.
int run_google_benchmarks(int argc, char** argv, double (*denominator_ms)(),
                          const std::string& denominator_what);
// The same for drawing: each row divided by both floors (measure_floors before and after).
int run_google_drawing_benchmarks(int argc, char** argv);

}  // namespace bench
}  // namespace vellicor
