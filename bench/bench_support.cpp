/*
 * Times a full-canvas write from memory that was first put out of cache, with ordinary and with
 * streaming stores, and expresses benchmark figures as ratios to those two floors. Both floors go
 * through one sampling loop that evicts the canvas, times a single write and keeps the median. The
 * run functions measure their denominator before and after the benchmarks and divide by the mean,
 * so a change in machine load counts at both ends. For markdown output the runs are therefore only
 * collected at first, and the table is printed once the second measurement is in.
 */
#include "bench_support.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include <benchmark/benchmark.h>

#include "core/playfield.h"
#include "draw/canvas.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELLICOR_BENCH_CLFLUSH 1
#endif

namespace vellicor {
namespace bench {

namespace {

double cpu_clock_ms(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Puts the canvas's memory out of every cache level. Flushing each line gives the state that
// touching more memory than the last-level cache leaves behind (the two measured within 5 % of
// each other here), in a fraction of the time and without allocating hundreds of megabytes on
// machines whose last-level cache is that large.
void evict(const Canvas& canvas) {
  const auto* bytes = reinterpret_cast<const char*>(canvas.pixels());
  const std::size_t size = std::size_t(canvas.width()) * canvas.height() * 4;
#if defined(VELLICOR_BENCH_CLFLUSH)
  // One flush per 64-byte cache line: 1280 x 720 x 4 = 3,686,400 bytes take 57,600 flushes.
  for (std::size_t off = 0; off < size; off += 64) _mm_clflush(bytes + off);
  // Orders the flushes before the writes that follow, so the timed write does not overlap with
  // pending evictions.
  _mm_mfence();
#else
  // Elsewhere: stream through a buffer four times the size of a generous last-level cache.
  (void)bytes;
  (void)size;
  // Static, so the 256 MiB are allocated on the first call only. Adding to one byte in every 64
  // pulls each line in and pushes the canvas out.
  static std::vector<std::uint8_t> sweep(std::size_t(256) << 20);
  for (std::size_t i = 0; i < sweep.size(); i += 64) sweep[i] += 1;
#endif
}

// Writes every pixel of the canvas with non-temporal stores: no line is read in first, and the
// written lines do not stay in the cache (the fence makes them reach memory before the clock
// stops).
void stream_fill(Canvas& canvas, std::uint32_t value) {
  std::uint32_t* p = canvas.pixels();
  std::uint32_t* const end = p + std::size_t(canvas.width()) * canvas.height();
#if defined(VELLICOR_BENCH_CLFLUSH)
  while (p < end && (reinterpret_cast<std::uintptr_t>(p) & 15) != 0) *p++ = value;
  // Streaming stores fault on an address that is not 16-byte aligned, so the loop above first
  // writes up to three single pixels.
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  // Each turn writes 64 bytes as four 16-byte stores. The last pixels, fewer than 16, do not fill
  // a turn and are written one by one below.
  for (; p + 16 <= end; p += 16) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 4), v);
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 8), v);
    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 12), v);
  }
  while (p < end) *p++ = value;
  _mm_sfence();
#else
  std::fill(p, end, value);
#endif
}

// Calls write(canvas, sample index) once per sample. The eviction comes before the clock starts,
// so its cost stays out of the figure. With no samples the result is 0.
template <typename Write>
double cold_median_ms(int samples, Write write) {
  Canvas screen(WIDTH, HEIGHT);
  screen.fill(Rgb{1, 2, 3});  // pages mapped before timing
  std::vector<double> t;
  for (int i = 0; i < samples; ++i) {
    evict(screen);
    const auto start = std::chrono::steady_clock::now();
    write(screen, i);
    t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
  }
  return median(t);
}

}  // namespace

double streaming_write_ms(int samples) {
  return cold_median_ms(samples, [](Canvas& screen, int i) {
    // The pixel is 8, 12, 26 as in cold_write_ms. The index adds 0 to 15 to the lowest byte, 0x1a
    // to 0x29, so it never carries into the next channel, and successive samples write different
    // values.
    stream_fill(screen, 0xff080c1au + std::uint32_t(i & 15));
  });
}

Floors measure_floors(int samples) {
  // A braced list is evaluated left to right, so the cold floor is timed first.
  return {cold_write_ms(samples), streaming_write_ms(samples)};
}

Floors mean(const Floors& a, const Floors& b) {
  return {(a.cold_ms + b.cold_ms) / 2, (a.streaming_ms + b.streaming_ms) / 2};
}

std::string floors_sentence(const Floors& f) {
  // Megabytes per millisecond equal gigabytes per second, so mb / streaming_ms needs no factor:
  // 3.69 MB in 0.5 ms is 7.4 GB/s.
  const double mb = double(WIDTH) * HEIGHT * 4 / 1e6;
  return format(
      "Floors, timed in this process before and after its figures (the mean of the two): the "
      "**ordinary cold write**, one %d x %d fill from cold memory with ordinary stores, **%s**; "
      "the **streaming-store write**, the same %.2f MB with non-temporal stores (this "
      "machine's write bandwidth, %.1f GB/s), **%s**.",
      WIDTH, HEIGHT, ms(f.cold_ms).c_str(), mb, mb / f.streaming_ms, ms(f.streaming_ms).c_str());
}

double cold_write_ms(int samples) {
  return cold_median_ms(samples, [](Canvas& screen, int i) {
    screen.fill(Rgb{8, 12, 26 + (i & 15)});
  });
}

double percentile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  // The position is rounded to an existing sample and nothing is interpolated. For 31 samples the
  // median is index 15; for 4 samples 1.5 rounds up to index 2, the third smallest.
  const double pos = std::clamp(q, 0.0, 1.0) * double(samples.size() - 1);
  return samples[std::size_t(std::lround(pos))];
}

double thread_cpu_ms() {
  return cpu_clock_ms(CLOCK_THREAD_CPUTIME_ID);
}

double process_cpu_ms() {
  return cpu_clock_ms(CLOCK_PROCESS_CPUTIME_ID);
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The result is cut to 511 characters, the buffer less its terminator, so longer text loses its
// end.
std::string format(const char* fmt, ...) {
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

// The range is chosen before rounding, so 9.996 prints as "10.00 ms" and not as "10.0 ms".
std::string ms(double value) {
  if (value >= 100.0) return format("%.0f ms", value);
  if (value >= 10.0) return format("%.1f ms", value);
  if (value >= 1.0) return format("%.2f ms", value);
  return format("%.3f ms", value);
}

std::string times(double ratio) {
  if (ratio >= 10.0) return format("%.0f x", ratio);
  if (ratio >= 1.0) return format("%.1f x", ratio);
  return format("%.2f x", ratio);
}

std::string median_p99(const std::vector<double>& samples_ms) {
  return format("median %.3f ms, p99 %.3f", median(samples_ms), percentile(samples_ms, 0.99));
}

std::string thousands(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Goes from right to left so that an inserted comma does not shift the places still to come:
  // 1234567 becomes 1234,567 and then 1,234,567. The sign is added afterwards, so it is not
  // counted as a digit.
  for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(std::size_t(i), ",");
  return (value < 0 ? "-" : "") + digits;
}

const char* verdict(bool met) {
  return met ? "met" : "**missed**";
}

// Cells are written as they are: a "|" inside one would split it, and short rows are not padded to
// the header's width.
void Table::print(std::FILE* out) const {
  auto line = [&](const std::vector<std::string>& cells) {
    std::fputs("|", out);
    for (const std::string& c : cells) std::fprintf(out, " %s |", c.c_str());
    std::fputs("\n", out);
  };
  line(header_);
  std::fputs("|", out);
  for (std::size_t i = 0; i < header_.size(); ++i) std::fputs("---|", out);
  std::fputs("\n", out);
  for (const auto& r : rows_) line(r);
  std::fputs("\n", out);
}

// Removes only the first match and moves the later arguments down one place. The search starts at
// 1 to skip the program name.
bool take_flag(int& argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) != 0) continue;
    for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
    --argc;
    return true;
  }
  return false;
}

namespace {

// Collects every run and prints the markdown table at the end.
class MarkdownReporter : public benchmark::BenchmarkReporter {
 public:
  // Returning false here would make the library stop before running the benchmarks.
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    // Copied, because the runs are needed after this call returns, when print() is given the
    // denominators.
    for (const Run& r : runs) runs_.push_back(r);
  }
  // Nothing is printed here, since the second denominator is measured only after the library has
  // finished.
  void Finalize() override {}

  // One column of ratios per denominator, headed `columns[i]`.
  void print(const std::vector<double>& denominators,
             const std::vector<std::string>& columns) const {
    // A single median anywhere switches the whole table to median rows, leaving out the individual
    // repetitions and the other aggregates.
    const bool aggregated = std::any_of(runs_.begin(), runs_.end(), [](const Run& r) {
      return r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
    });
    std::vector<std::string> header{"benchmark", "what it measures",
                                    aggregated ? "median" : "time"};
    header.insert(header.end(), columns.begin(), columns.end());
    Table t(header);
    for (const Run& r : runs_) {
      if (aggregated && !(r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")) {
        continue;
      }
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      if (r.error_occurred) {
        std::vector<std::string> cells{"`" + name + "`", r.report_label,
                                       "failed: " + r.error_message};
        // Fills the ratio columns with empty cells, so a failed row is as wide as the header.
        cells.resize(header.size());
        t.row(cells);
        continue;
      }
      // The multiplier is the number of time units in a second: 2,500,000 ns / 1e9 * 1e3 = 2.5 ms
      // per iteration.
      const double value_ms =
          r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
      std::vector<std::string> cells{"`" + name + "`", r.report_label, ms(value_ms)};
      for (double d : denominators) cells.push_back(times(value_ms / d));
      t.row(cells);
    }
    t.print();
  }

 private:
  std::vector<Run> runs_;
};

}  // namespace

int run_google_benchmarks(int argc, char** argv, double (*denominator_ms)(),
                          const std::string& denominator_what) {
  // Taken out before Initialize, because the library does not know this flag and it would be
  // reported as unrecognized below.
  const bool markdown = take_flag(argc, argv, "--markdown");
  benchmark::Initialize(&argc, argv);
  // Leaves before the denominator is measured, so a mistyped argument fails at once.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const double before = denominator_ms();
  MarkdownReporter reporter;
  if (markdown) {
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  const double after = denominator_ms();
  const Denominator d{denominator_what, (before + after) / 2};
  if (markdown) {
    // A constant (a frame) is not measured.
    std::printf("Denominator: %s, **%s**%s.\n\n", d.what.c_str(), ms(d.ms).c_str(),
                before != after ? " (this run)" : "");
    reporter.print({d.ms}, {"x denominator"});
  } else {
    std::printf("denominator: %s, %.3f ms\n", d.what.c_str(), d.ms);
  }
  benchmark::Shutdown();
  return 0;
}

int run_google_drawing_benchmarks(int argc, char** argv) {
  const bool markdown = take_flag(argc, argv, "--markdown");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const Floors before = measure_floors();
  MarkdownReporter reporter;
  if (markdown) {
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  // The second pair of floors is measured here, after the last benchmark and before anything is
  // printed.
  const Floors f = mean(before, measure_floors());
  if (markdown) {
    std::printf("%s\n\n", floors_sentence(f).c_str());
    // The two lists are matched by position, so a floor and its heading must be moved together.
    reporter.print({f.cold_ms, f.streaming_ms}, {"x cold write", "x streaming write"});
  } else {
    std::printf("floors: cold write %.3f ms, streaming-store write %.3f ms\n", f.cold_ms,
                f.streaming_ms);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
}  // namespace vellicor
