#include "draw/scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define VELLICOR_SCALER_SSE2 1
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELLICOR_SCALER_AVX2 1
#endif

namespace vellicor {

namespace {

IRect clip(IRect r, int w, int h) {
  const int x0 = std::max(r.x, 0);
  const int y0 = std::max(r.y, 0);
  const int x1 = std::min(r.right(), w);
  const int y1 = std::min(r.bottom(), h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Floor division for a possibly negative numerator and a positive denominator.
std::int64_t floor_div(std::int64_t n, std::int64_t d) {
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// a * (256 - f) + b * f, rounded, per 8-bit channel.
std::uint32_t lerp_pixel(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  const std::uint32_t g = 256 - f;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t ca = (a >> shift) & 0xFF;
    const std::uint32_t cb = (b >> shift) & 0xFF;
    out |= ((ca * g + cb * f + 128) >> 8) << shift;
  }
  return out;
}

// n pixels of p repeated k times each into out (k >= 2).
void expand_row(const std::uint32_t* p, int n, int k, std::uint32_t* out) {
#if defined(VELLICOR_SCALER_SSE2)
  if (k == 2) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi32(v, v));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 4), _mm_unpackhi_epi32(v, v));
    }
    for (; i < n; ++i) out[2 * i] = out[2 * i + 1] = p[i];
    return;
  }
  // Four copies per store; a block of k is covered by stores that may overlap the next block,
  // which its own stores then overwrite. The last pixel stops exactly at its block's end.
  for (int i = 0; i + 1 < n; ++i) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(p[i]));
    std::uint32_t* o = out + static_cast<std::ptrdiff_t>(i) * k;
    for (int j = 0; j < k; j += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(o + j), v);
  }
  if (n > 0) std::fill_n(out + static_cast<std::ptrdiff_t>(n - 1) * k, k, p[n - 1]);
#else
  for (int i = 0; i < n; ++i) std::fill_n(out + static_cast<std::ptrdiff_t>(i) * k, k, p[i]);
#endif
}

#if defined(VELLICOR_SCALER_AVX2)
bool has_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

// Eight area pixels per step of the horizontal bilinear pass. Where the eight read no more
// than eight neighbouring picture pixels (any scale above about 0.8), one load fetches them
// and two permutes pick each pixel's left and right neighbour; the rest of the row (from the
// first group that reaches further, or past the row's end) is left to the caller. `f` holds each
// column's weight of its right neighbour, out of 256. Columns x0 .. x1 - 1, all with i1 == i0 + 1.
// Returns the first column it did not do.
__attribute__((target("avx2"))) int bilinear_row_avx2(const std::uint32_t* row, int row_width,
                                                      const int* i0, const std::uint16_t* f, int x0,
                                                      int x1, std::uint32_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i half = _mm256_set1_epi16(128);
  const __m256i full = _mm256_set1_epi16(256);
  int x = x0;
  for (; x + 8 <= x1; x += 8) {
    const int first = i0[x];
    // Too wide a reach for one load, or a load past the row's end.
    if (i0[x + 7] + 1 - first >= 8 || first + 8 > row_width) break;
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first));
    const __m256i ia = _mm256_sub_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(i0 + x)), _mm256_set1_epi32(first));
    const __m256i a = _mm256_permutevar8x32_epi32(v, ia);
    const __m256i b = _mm256_permutevar8x32_epi32(v, _mm256_add_epi32(ia, one));
    // Each pixel's weight in all four 16-bit channels: (f, f) per 32 bits, then doubled up in
    // the order unpacklo/hi_epi8 put the pixels (0, 1 | 4, 5 and 2, 3 | 6, 7).
    __m256i w = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f + x)));
    w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i wb_lo = _mm256_unpacklo_epi32(w, w);
    const __m256i wb_hi = _mm256_unpackhi_epi32(w, w);
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero),
                                                             _mm256_sub_epi16(full, wb_lo)),
                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wb_lo)),
                         half),
        8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero),
                                                             _mm256_sub_epi16(full, wb_hi)),
                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wb_hi)),
                         half),
        8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (x - x0)), _mm256_packus_epi16(lo, hi));
  }
  return x;
}

// out = a * (256 - fy) + b * fy, rounded, eight pixels per step; returns where it stopped.
__attribute__((target("avx2"))) int lerp_rows_avx2(const std::uint32_t* a, const std::uint32_t* b,
                                                   int n, std::uint32_t fy, std::uint32_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i half = _mm256_set1_epi16(128);
  const __m256i wa = _mm256_set1_epi16(static_cast<short>(256 - fy));
  const __m256i wb = _mm256_set1_epi16(static_cast<short>(fy));
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(va, zero), wa),
                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(vb, zero), wb)),
                         half),
        8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(va, zero), wa),
                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(vb, zero), wb)),
                         half),
        8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(lo, hi));
  }
  return x;
}
#endif

// out = a * (256 - fy) + b * fy, rounded, per channel, n pixels.
void lerp_rows(const std::uint32_t* a, const std::uint32_t* b, int n, std::uint32_t fy,
               std::uint32_t* out) {
  int x = 0;
#if defined(VELLICOR_SCALER_AVX2)
  if (has_avx2()) x = lerp_rows_avx2(a, b, n, fy, out);
#endif
#if defined(VELLICOR_SCALER_SSE2)
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - fy));
  const __m128i wb = _mm_set1_epi16(static_cast<short>(fy));
  for (; x + 4 <= n; x += 4) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                                    _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb)),
                      half),
        8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                                    _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb)),
                      half),
        8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; x < n; ++x) out[x] = lerp_pixel(a[x], b[x], fy);
}

// The next rows a scaler reads, asked for ahead: the rectangles of a frame are short runs of
// many rows, too short for the hardware prefetcher to find.
void prefetch_row(const std::uint32_t* p, int n) {
#if defined(VELLICOR_SCALER_SSE2)
  const char* c = reinterpret_cast<const char*>(p);
  for (int b = 0; b < n * 4; b += 64) _mm_prefetch(c + b, _MM_HINT_T0);
#else
  (void)p;
  (void)n;
#endif
}

// n pixels copied to the framebuffer with streaming stores: the display server reads them next
// from another core, so keeping them in this core's cache (and fetching each line before
// writing it) only costs. Measured under Xvfb at --scale 2: half the time of plain stores.
// Only whole 64-byte lines are streamed; a part of a line written that way goes out as a slow
// partial write, so the ends of a row (and short rows) take plain stores.
void stream_row(std::uint32_t* dst, const std::uint32_t* src, int n) {
  int i = 0;
#if defined(VELLICOR_SCALER_SSE2)
  const int head = static_cast<int>(((64 - (reinterpret_cast<std::uintptr_t>(dst) & 63)) & 63) / 4);
  if ((reinterpret_cast<std::uintptr_t>(dst) & 3) == 0 && n >= head + 16) {
    std::memcpy(dst, src, static_cast<std::size_t>(head) * 4);
    for (i = head; i + 16 <= n; i += 16) {
      for (int q = 0; q < 16; q += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + q),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + q)));
      }
    }
  }
#endif
  std::memcpy(dst + i, src + i, static_cast<std::size_t>(n - i) * 4);
}

}  // namespace

PictureScaler::Axis PictureScaler::make_axis(int src_n, int dst_n, Filter filter) {
  Axis a;
  a.i0.resize(static_cast<std::size_t>(dst_n));
  a.i1.resize(static_cast<std::size_t>(dst_n));
  a.f.assign(static_cast<std::size_t>(dst_n), 0);
  a.pair_end = dst_n;
  for (int x = 0; x < dst_n; ++x) {
    const std::size_t k = static_cast<std::size_t>(x);
    if (filter == Filter::nearest) {
      // The picture pixel under the area pixel's centre: floor((x + 0.5) * src / dst).
      const int i = static_cast<int>((std::int64_t(2 * x + 1) * src_n) / (std::int64_t(2) * dst_n));
      a.i0[k] = a.i1[k] = std::min(i, src_n - 1);
      continue;
    }
    // The centre's place among the picture's pixel centres, in 1/256ths:
    // u = (x + 0.5) * src / dst - 0.5.
    const std::int64_t u =
        floor_div((std::int64_t(2 * x + 1) * src_n - dst_n) * 256, std::int64_t(2) * dst_n);
    if (u <= 0) {
      a.i0[k] = 0;
    } else if (u >= std::int64_t(src_n - 1) * 256) {
      a.i0[k] = src_n - 1;
    } else {
      a.i0[k] = static_cast<int>(u >> 8);
      a.f[k] = static_cast<std::uint16_t>(u & 255);
    }
    a.i1[k] = std::min(a.i0[k] + 1, src_n - 1);
  }
  for (int x = 0; x < dst_n; ++x) {
    if (a.i1[static_cast<std::size_t>(x)] != a.i0[static_cast<std::size_t>(x)] + 1) {
      a.pair_end = x;
      break;
    }
  }
  return a;
}

PictureScaler::PictureScaler(int src_w, int src_h, int dst_w, int dst_h, Filter filter)
    : filter_(filter) {
  if (src_w < 1 || src_h < 1 || dst_w < 1 || dst_h < 1) return;
  src_w_ = src_w;
  src_h_ = src_h;
  dst_w_ = dst_w;
  dst_h_ = dst_h;
  row_c_.resize(static_cast<std::size_t>(dst_w));
  if (dst_w % src_w == 0 && dst_h % src_h == 0 && dst_w / src_w == dst_h / src_h) {
    factor_ = dst_w / src_w;
    return;
  }
  cols_ = make_axis(src_w, dst_w, filter);
  rows_ = make_axis(src_h, dst_h, filter);
  if (filter == Filter::bilinear) {
    col_weights_.resize(static_cast<std::size_t>(dst_w) * 8);
    for (int x = 0; x < dst_w; ++x) {
      const std::uint16_t f = cols_.f[static_cast<std::size_t>(x)];
      std::uint16_t* w = col_weights_.data() + static_cast<std::size_t>(x) * 8;
      std::fill_n(w, 4, static_cast<std::uint16_t>(256 - f));
      std::fill_n(w + 4, 4, f);
    }
  }
  row_a_.resize(static_cast<std::size_t>(dst_w));
  row_b_.resize(static_cast<std::size_t>(dst_w));
}

IRect PictureScaler::affected(IRect src) const {
  const IRect s = clip(src, src_w_, src_h_);
  if (s.w == 0) return {};
  if (factor_ > 0) return {s.x * factor_, s.y * factor_, s.w * factor_, s.h * factor_};
  // Area coordinates whose reads [i0, i1] meet [first, last]: both tables are non-decreasing.
  auto span = [](const Axis& a, int first, int last, int& lo, int& hi) {
    lo = static_cast<int>(std::lower_bound(a.i1.begin(), a.i1.end(), first) - a.i1.begin());
    hi = static_cast<int>(std::upper_bound(a.i0.begin(), a.i0.end(), last) - a.i0.begin());
  };
  int x0, x1, y0, y1;
  span(cols_, s.x, s.right() - 1, x0, x1);
  span(rows_, s.y, s.bottom() - 1, y0, y1);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

void PictureScaler::scale(const std::uint32_t* src, int src_stride, std::uint32_t* dst,
                          int dst_stride, IRect dst_rect) const {
  const IRect r = clip(dst_rect, dst_w_, dst_h_);
  if (r.w == 0) return;
  if (factor_ > 0) {
    scale_blocks(src, src_stride, dst, dst_stride, r);
  } else if (filter_ == Filter::nearest) {
    scale_nearest(src, src_stride, dst, dst_stride, r);
  } else {
    scale_bilinear(src, src_stride, dst, dst_stride, r);
  }
#if defined(VELLICOR_SCALER_SSE2)
  _mm_sfence();  // the streaming stores are seen before the display server reads the pixels
#endif
}

void PictureScaler::scale_blocks(const std::uint32_t* src, int src_stride, std::uint32_t* dst,
                                 int dst_stride, IRect r) const {
  const int k = factor_;
  // Whole blocks: the picture pixels under the rectangle, and the blocks they make.
  const int sx0 = r.x / k;
  const int sx1 = (r.right() + k - 1) / k;
  const int sy0 = r.y / k;
  const int sy1 = (r.bottom() + k - 1) / k;
  const int n = sx1 - sx0;
  for (int sy = sy0; sy < sy1; ++sy) {
    const std::uint32_t* in = src + static_cast<std::ptrdiff_t>(sy) * src_stride + sx0;
    std::uint32_t* first = dst + static_cast<std::ptrdiff_t>(sy) * k * dst_stride + sx0 * k;
    if (sy + 1 < sy1) prefetch_row(in + src_stride, n);
    if (k == 1) {
      stream_row(first, in, n);
      continue;
    }
    expand_row(in, n, k, row_c_.data());
    for (int j = 0; j < k; ++j) {
      stream_row(first + static_cast<std::ptrdiff_t>(j) * dst_stride, row_c_.data(), n * k);
    }
  }
}

void PictureScaler::scale_nearest(const std::uint32_t* src, int src_stride, std::uint32_t* dst,
                                  int dst_stride, IRect r) const {
  const int* col = cols_.i0.data();
  int held = -1;  // the picture row whose pixels row_c_ holds
  for (int y = r.y; y < r.bottom(); ++y) {
    const int sy = rows_.i0[static_cast<std::size_t>(y)];
    if (sy != held) {
      const std::uint32_t* in = src + static_cast<std::ptrdiff_t>(sy) * src_stride;
      for (int x = r.x; x < r.right(); ++x) row_c_[static_cast<std::size_t>(x - r.x)] = in[col[x]];
      held = sy;
    }
    stream_row(dst + static_cast<std::ptrdiff_t>(y) * dst_stride + r.x, row_c_.data(), r.w);
  }
}

void PictureScaler::bilinear_row(const std::uint32_t* row, int x0, int x1,
                                 std::uint32_t* out) const {
  int x = x0;
#if defined(VELLICOR_SCALER_SSE2)
  // Two area pixels per step: each reads its two neighbouring picture pixels in one 8-byte load
  // (only where i1 == i0 + 1, so nothing past the row's end is read).
  const int vec_end = std::min(x1, cols_.pair_end);
#if defined(VELLICOR_SCALER_AVX2)
  if (has_avx2() && x < vec_end) {
    x = bilinear_row_avx2(row, src_w_, cols_.i0.data(), cols_.f.data(), x, vec_end, out);
  }
#endif
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  const int* i0 = cols_.i0.data();
  const auto* w = reinterpret_cast<const __m128i*>(col_weights_.data());
  for (; x + 2 <= vec_end; x += 2) {
    const __m128i pa = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i0[x]));
    const __m128i pb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i0[x + 1]));
    // 16-bit lanes: [a0 b0] for the first pixel, [a1 b1] for the second, times their weights
    const __m128i ma = _mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), _mm_loadu_si128(w + x));
    const __m128i mb = _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), _mm_loadu_si128(w + x + 1));
    const __m128i sa = _mm_add_epi16(ma, _mm_srli_si128(ma, 8));
    const __m128i sb = _mm_add_epi16(mb, _mm_srli_si128(mb, 8));
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(sa, sb), half), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (x - x0)), _mm_packus_epi16(sum, zero));
  }
#endif
  for (; x < x1; ++x) {
    const std::size_t k = static_cast<std::size_t>(x);
    out[x - x0] = lerp_pixel(row[cols_.i0[k]], row[cols_.i1[k]], cols_.f[k]);
  }
}

void PictureScaler::scale_bilinear(const std::uint32_t* src, int src_stride, std::uint32_t* dst,
                                   int dst_stride, IRect r) const {
  // Horizontal first, once per picture row (kept for the next area row that reads it), then a
  // vertical mix of two such rows per area row.
  int row_a = -1;  // picture row held in row_a_ (-1: none)
  int row_b = -1;
  const int reach0 = cols_.i0[static_cast<std::size_t>(r.x)];
  const int reach = cols_.i1[static_cast<std::size_t>(r.right() - 1)] + 1 - reach0;
  auto scaled = [&](int sy) -> const std::uint32_t* {
    if (sy == row_a) return row_a_.data();
    if (sy == row_b) return row_b_.data();
    if (sy + 1 < src_h_) {
      prefetch_row(src + static_cast<std::ptrdiff_t>(sy + 1) * src_stride + reach0, reach);
    }
    // Replace the one not wanted next: rows come in non-decreasing order, so the lower one.
    if (row_a < row_b) {
      bilinear_row(src + static_cast<std::ptrdiff_t>(sy) * src_stride, r.x, r.right(),
                   row_a_.data());
      row_a = sy;
      return row_a_.data();
    }
    bilinear_row(src + static_cast<std::ptrdiff_t>(sy) * src_stride, r.x, r.right(), row_b_.data());
    row_b = sy;
    return row_b_.data();
  };
  for (int y = r.y; y < r.bottom(); ++y) {
    const std::size_t k = static_cast<std::size_t>(y);
    std::uint32_t* out = dst + static_cast<std::ptrdiff_t>(y) * dst_stride + r.x;
    const std::uint32_t fy = rows_.f[k];
    const std::uint32_t* a = scaled(rows_.i0[k]);
    if (fy == 0) {
      stream_row(out, a, r.w);
      continue;
    }
    // i1 > i0, and both slots hold rows up to the last i1: fetching i1 evicts the other one.
    const std::uint32_t* b = scaled(rows_.i1[k]);
    lerp_rows(a, b, r.w, fy, row_c_.data());
    stream_row(out, row_c_.data(), r.w);
  }
}

}  // namespace vellicor
