// Row kernels of the canvas: filling and source-over blending of runs of ARGB8888 pixels.
// Internal to draw/canvas*.cpp. Every vector path is bit-identical to the scalar Source::blend,
// so the result never depends on the machine: a constant-colour blend and the same colour
// blended from a layer agree to the bit whichever path each pixel takes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELLICOR_CANVAS_X86 1
#endif
// SSE2: every x86-64 processor, and the browser build, whose compiler turns these intrinsics
// into WebAssembly SIMD (-msimd128 -msse2).
#if defined(__SSE2__)
#include <emmintrin.h>
#define VELLICOR_CANVAS_SSE2 1
#endif

namespace vellicor {
namespace kernels {

// One source pixel prepared for source-over.
struct Source {
  explicit Source(std::uint32_t p)
      : packed(p),
        sa(p >> 24),
        ia(255 - sa),
        sr((p >> 16) & 0xFF),
        sg((p >> 8) & 0xFF),
        sb(p & 0xFF),
        rb_mul(((sr * sa) << 16) | (sb * sa)),
        ag_mul(((255 * sa) << 16) | (sg * sa)),
        bias4((std::uint64_t(255 * sa + 128) << 48) | (std::uint64_t(sr * sa + 128) << 32) |
              (std::uint64_t(sg * sa + 128) << 16) | std::uint64_t(sb * sa + 128)) {}

  std::uint32_t blend(std::uint32_t d) const {
    const std::uint32_t da = d >> 24;
    if (da == 255) {
      // Opaque destination (the window): two channels per multiply; each 16-bit lane holds
      // t = dc * (255 - sa) + sc * sa + 128 <= 65153 and (t + (t >> 8)) >> 8 is round(x / 255).
      // The alpha lane is 255 * (255 - sa) + 255 * sa + 128, which gives 255.
      std::uint32_t rb = (d & 0x00FF00FFu) * ia + rb_mul + 0x00800080u;
      rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
      std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * ia + ag_mul + 0x00800080u;
      ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
      return rb | ag;
    }
    if (da == 0) return packed;
    // Translucent destination (layers): the exact formula, rounded to nearest.
    // a255 = out_a * 255 = sa * 255 + da * (255 - sa).
    const std::uint32_t a255 = sa * 255 + da * ia;
    const std::uint32_t out_a = (a255 + 127) / 255;
    const std::uint32_t dw = da * ia;
    const std::uint32_t half = a255 / 2;
    const std::uint32_t r = (sr * sa * 255 + ((d >> 16) & 0xFF) * dw + half) / a255;
    const std::uint32_t g = (sg * sa * 255 + ((d >> 8) & 0xFF) * dw + half) / a255;
    const std::uint32_t b = (sb * sa * 255 + (d & 0xFF) * dw + half) / a255;
    return (out_a << 24) | (r << 16) | (g << 8) | b;
  }

  std::uint32_t packed;
  std::uint32_t sa, ia, sr, sg, sb;
  std::uint32_t rb_mul, ag_mul;
  // The four 16-bit lanes (b, g, r, a) of sc * sa + 128 for the vector paths; alpha as 255 * sa.
  std::uint64_t bias4;
};

inline std::uint32_t blend_pixel(std::uint32_t d, std::uint32_t s) {
  const std::uint32_t sa = s >> 24;
  if (sa == 0) return d;
  if (sa == 255) return s;
  return Source(s).blend(d);
}

#if defined(VELLICOR_CANVAS_SSE2)
// Four pixels over an opaque destination: the 128-bit half of blend8_const_avx2.
inline __m128i blend4_const_128(__m128i d, __m128i bias, __m128i ia) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i m257 = _mm_set1_epi16(257);
  const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia), bias);
  const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia), bias);
  return _mm_packus_epi16(_mm_mulhi_epu16(lo, m257), _mm_mulhi_epu16(hi, m257));
}
#endif

#if defined(VELLICOR_CANVAS_X86)
// Eight pixels per step with AVX2 where the processor has it, checked once at run time.
// In the vector paths the division by 255 is mulhi(t, 257), equal to (t + (t >> 8)) >> 8 for
// every 16-bit t. Groups whose destination is not wholly opaque take the scalar path.

__attribute__((target("avx2"))) inline void fill_avx2(std::uint32_t* p, std::size_t n,
                                                      std::uint32_t v) {
  const __m256i w = _mm256_set1_epi32(int(v));
  for (; n >= 32; n -= 32, p += 32) {
    auto* q = reinterpret_cast<__m256i*>(p);
    _mm256_storeu_si256(q, w);
    _mm256_storeu_si256(q + 1, w);
    _mm256_storeu_si256(q + 2, w);
    _mm256_storeu_si256(q + 3, w);
  }
  const bool long_run = n >= 8;
  for (; n >= 8; n -= 8, p += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), w);
  if (n == 0) return;
  // The last 1..7 pixels (short spans such as bullet rows end here) by stores that overlap the
  // pixels before them, which take the same value: a masked store costs several times more.
  if (long_run) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + n - 8), w);
  } else if (n >= 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(w));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), _mm256_castsi256_si128(w));
  } else {
    for (; n > 0; --n) *p++ = v;
  }
}

__attribute__((target("avx2"))) inline __m256i blend8_const_avx2(__m256i d, __m256i bias,
                                                                 __m256i ia) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i m257 = _mm256_set1_epi16(257);
  const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), ia), bias);
  const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), ia), bias);
  return _mm256_packus_epi16(_mm256_mulhi_epu16(lo, m257), _mm256_mulhi_epu16(hi, m257));
}

// 1..7 pixels from p: four at a time at both ends (overlapping, each worked out from the pixels
// as they were) over an opaque destination, else one by one. No masked store: on some
// processors one costs more than the blend.
__attribute__((target("avx2"))) inline void blend_part_avx2(std::uint32_t* p, int k,
                                                            const Source& s, __m256i bias,
                                                            __m256i ia) {
  if (k >= 4) {
    const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
    auto* first = reinterpret_cast<__m128i*>(p);
    auto* last = reinterpret_cast<__m128i*>(p + k - 4);
    const __m128i d0 = _mm_loadu_si128(first);
    const __m128i d1 = _mm_loadu_si128(last);
    const __m128i a = _mm_and_si128(_mm_and_si128(d0, d1), amask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, amask)) == 0xFFFF) {
      const __m128i b4 = _mm256_castsi256_si128(bias);
      const __m128i i4 = _mm256_castsi256_si128(ia);
      const __m128i r0 = blend4_const_128(d0, b4, i4);
      const __m128i r1 = blend4_const_128(d1, b4, i4);
      _mm_storeu_si128(first, r0);
      _mm_storeu_si128(last, r1);
      return;
    }
  }
  for (int i = 0; i < k; ++i) p[i] = s.blend(p[i]);
}

// Every alpha byte 255: one test, no compare and mask move.
__attribute__((target("avx2"))) inline bool opaque8_avx2(__m256i d) {
  return _mm256_testc_si256(d, _mm256_set1_epi32(int(0xFF000000u))) != 0;
}

// Eight pixels at p: blended eight at once over an opaque destination, else one by one.
template <bool Aligned>
__attribute__((target("avx2"))) inline void blend_group_avx2(std::uint32_t* p, const Source& s,
                                                             __m256i bias, __m256i ia) {
  auto* q = reinterpret_cast<__m256i*>(p);
  const __m256i d = Aligned ? _mm256_load_si256(q) : _mm256_loadu_si256(q);
  if (!opaque8_avx2(d)) {
    for (int k = 0; k < 8; ++k) p[k] = s.blend(p[k]);
  } else if (Aligned) {
    _mm256_store_si256(q, blend8_const_avx2(d, bias, ia));
  } else {
    _mm256_storeu_si256(q, blend8_const_avx2(d, bias, ia));
  }
}

// A run of eight pixels or more over an opaque destination takes no masked load or store: the
// first and last eight pixels as two unaligned groups, and between them whole groups on 32-byte
// boundaries with aligned loads and stores (none straddles two cache lines). Every group is
// worked out from the pixels as they were before the run (the end groups are stored last), so
// the pixels where groups overlap get the same value from each. Shorter runs, and runs whose
// ends are not opaque, take unaligned groups and the scalar path where needed.
__attribute__((target("avx2"))) inline void blend_const_avx2(std::uint32_t* p, int n,
                                                             const Source& s) {
  const __m256i ia = _mm256_set1_epi16(short(s.ia));
  const __m256i bias = _mm256_set1_epi64x(static_cast<long long>(s.bias4));
  if (n >= 8) {
    auto* first = reinterpret_cast<__m256i*>(p);
    auto* last = reinterpret_cast<__m256i*>(p + n - 8);
    const __m256i d0 = _mm256_loadu_si256(first);
    const __m256i d1 = _mm256_loadu_si256(last);
    if (opaque8_avx2(d0) && opaque8_avx2(d1)) {
      const __m256i r0 = blend8_const_avx2(d0, bias, ia);
      const __m256i r1 = blend8_const_avx2(d1, bias, ia);
      const int a = int((0u - (reinterpret_cast<std::uintptr_t>(p) >> 2)) & 7u);
      for (int i = a; i + 8 <= n; i += 8) blend_group_avx2<true>(p + i, s, bias, ia);
      _mm256_storeu_si256(first, r0);
      _mm256_storeu_si256(last, r1);
      return;
    }
  }
  int i = 0;
  for (; i + 8 <= n; i += 8) blend_group_avx2<false>(p + i, s, bias, ia);
  if (i < n) blend_part_avx2(p + i, n - i, s, bias, ia);
}

// A short run (a bullet's glow row, or its part beside the body): unaligned groups of eight
// from the start and one more ending at the last pixel, worked out first from the pixels as
// they were and stored last (so the pixels it shares with the group before get the same value
// from each); bias and ia prepared once for all the runs of a shape. A group over a destination
// that is not wholly opaque goes one pixel at a time, and so does the whole run when its last
// group is such.
__attribute__((target("avx2"))) inline void blend_short_avx2(std::uint32_t* p, int n,
                                                             const Source& s, __m256i bias,
                                                             __m256i ia) {
  if (n < 8) {
    if (n > 0) blend_part_avx2(p, n, s, bias, ia);
    return;
  }
  auto* last = reinterpret_cast<__m256i*>(p + n - 8);
  const __m256i dl = _mm256_loadu_si256(last);
  if (!opaque8_avx2(dl)) {
    for (int i = 0; i < n; ++i) p[i] = s.blend(p[i]);
    return;
  }
  const __m256i rl = blend8_const_avx2(dl, bias, ia);
  for (int i = 0; i < n - 8; i += 8) blend_group_avx2<false>(p + i, s, bias, ia);
  _mm256_storeu_si256(last, rl);
}

// Half of blend8_avx2: four pixels widened to 16-bit lanes; s1 is s with its alpha lane at 255.
__attribute__((target("avx2"))) inline __m256i blend_half_avx2(__m256i s, __m256i s1, __m256i d) {
  __m256i a = _mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
  a = _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
  const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  const __m256i t =
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s1, a), _mm256_mullo_epi16(d, ia)),
                       _mm256_set1_epi16(128));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) inline __m256i blend8_avx2(__m256i d, __m256i s) {
  const __m256i zero = _mm256_setzero_si256();
  // The source's alpha lane is multiplied as 255 so the result's alpha is 255 * sa + da * ia.
  const __m256i s1 = _mm256_or_si256(s, _mm256_set1_epi32(int(0xFF000000u)));
  const __m256i lo = blend_half_avx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(s1, zero),
                                     _mm256_unpacklo_epi8(d, zero));
  const __m256i hi = blend_half_avx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(s1, zero),
                                     _mm256_unpackhi_epi8(d, zero));
  return _mm256_packus_epi16(lo, hi);
}

__attribute__((target("avx2"))) inline void blend_row_avx2(std::uint32_t* d, const std::uint32_t* s,
                                                           int n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i sa = _mm256_and_si256(sv, amask);
    // Layers are mostly empty (glows) or opaque (panels): whole groups skip or copy.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) continue;
    auto* q = reinterpret_cast<__m256i*>(d + i);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, amask)) == -1) {
      _mm256_storeu_si256(q, sv);
      continue;
    }
    const __m256i dv = _mm256_loadu_si256(q);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(dv, amask), amask)) == -1) {
      _mm256_storeu_si256(q, blend8_avx2(dv, sv));
      continue;
    }
    for (int k = i; k < i + 8; ++k) d[k] = blend_pixel(d[k], s[k]);
  }
  for (; i < n; ++i) d[i] = blend_pixel(d[i], s[i]);
}

// One row of a coverage mask tinted with `rgb` (alpha bits zero): pixel i is the source
// (rgb, m[i]). Glyph masks are mostly empty and, inside strokes, fully covered: such groups of
// eight are skipped or stored whole; the rest blend eight at a time where the destination is
// opaque.
__attribute__((target("avx2"))) inline void blend_mask_row_avx2(std::uint32_t* d,
                                                                const std::uint8_t* m, int n,
                                                                std::uint32_t rgb) {
  const __m256i colour = _mm256_set1_epi32(int(rgb));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, m + i, sizeof eight);
    if (eight == 0) continue;
    const __m256i a =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + i)));
    const __m256i sv = _mm256_or_si256(_mm256_slli_epi32(a, 24), colour);
    auto* q = reinterpret_cast<__m256i*>(d + i);
    if (eight == ~std::uint64_t{0}) {
      _mm256_storeu_si256(q, sv);
      continue;
    }
    const __m256i dv = _mm256_loadu_si256(q);
    if (opaque8_avx2(dv)) {
      _mm256_storeu_si256(q, blend8_avx2(dv, sv));
      continue;
    }
    for (int k = i; k < i + 8; ++k) d[k] = blend_pixel(d[k], (std::uint32_t(m[k]) << 24) | rgb);
  }
  for (; i < n; ++i) {
    if (m[i] != 0) d[i] = blend_pixel(d[i], (std::uint32_t(m[i]) << 24) | rgb);
  }
}

#endif

#if defined(VELLICOR_CANVAS_SSE2)
// Four pixels per step: the same arithmetic as the AVX2 path on half the width, and no masked
// loads or stores (the tail of a run is scalar).

inline void fill_sse2(std::uint32_t* p, std::size_t n, std::uint32_t v) {
  const __m128i w = _mm_set1_epi32(int(v));
  for (; n >= 4; n -= 4, p += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), w);
  for (; n > 0; --n) *p++ = v;
}

// Groups of four over an opaque destination at once, any other group and the tail one by one.
inline void blend_const_sse2(std::uint32_t* p, int n, const Source& s) {
  const __m128i ia = _mm_set1_epi16(short(s.ia));
  const __m128i bias = _mm_set1_epi64x(static_cast<long long>(s.bias4));
  const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    auto* q = reinterpret_cast<__m128i*>(p + i);
    const __m128i d = _mm_loadu_si128(q);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, amask), amask)) != 0xFFFF) {
      for (int k = i; k < i + 4; ++k) p[k] = s.blend(p[k]);
      continue;
    }
    _mm_storeu_si128(q, blend4_const_128(d, bias, ia));
  }
  for (; i < n; ++i) p[i] = s.blend(p[i]);
}
#endif

// Which kernels run: the widest the processor has, found once. Tests force a narrower one to
// hold every path to the same pixels (set_path); drawing only reads it.
enum class Path { scalar, sse2, avx2 };

inline Path widest_path() {
#if defined(VELLICOR_CANVAS_X86)
  if (__builtin_cpu_supports("avx2")) return Path::avx2;
#endif
#if defined(VELLICOR_CANVAS_SSE2)
  return Path::sse2;
#else
  return Path::scalar;
#endif
}

inline Path& path_setting() {
  static Path path = widest_path();
  return path;
}

inline Path path() {
  return path_setting();
}

// Not while anything draws. A path this build or processor lacks falls back to the next.
inline void set_path(Path p) {
  path_setting() = std::min(p, widest_path());
}

inline bool has_avx2() {
  return path() == Path::avx2;
}

inline bool has_sse2() {
#if defined(VELLICOR_CANVAS_SSE2)
  return path() >= Path::sse2;
#else
  return false;
#endif
}

inline void fill(std::uint32_t* p, std::size_t n, std::uint32_t v) {
#if defined(VELLICOR_CANVAS_X86)
  if (has_avx2()) {
    fill_avx2(p, n, v);
    return;
  }
#endif
#if defined(VELLICOR_CANVAS_SSE2)
  if (has_sse2()) {
    fill_sse2(p, n, v);
    return;
  }
#endif
  for (; n > 0; --n) *p++ = v;
}

// Source-over of one colour, prepared once for all the runs of a shape, onto n pixels.
inline void blend_const(std::uint32_t* p, int n, const Source& s) {
  if (s.sa == 0 || n <= 0) return;
  if (s.sa == 255) {
    fill(p, std::size_t(n), s.packed);
    return;
  }
#if defined(VELLICOR_CANVAS_X86)
  if (has_avx2()) {
    blend_const_avx2(p, n, s);
    return;
  }
#endif
#if defined(VELLICOR_CANVAS_SSE2)
  if (has_sse2()) {
    blend_const_sse2(p, n, s);
    return;
  }
#endif
  for (int i = 0; i < n; ++i) p[i] = s.blend(p[i]);
}

// Source-over of n source pixels onto n destination pixels.
inline void blend_row(std::uint32_t* d, const std::uint32_t* s, int n) {
#if defined(VELLICOR_CANVAS_X86)
  if (has_avx2()) {
    blend_row_avx2(d, s, n);
    return;
  }
#endif
  for (int i = 0; i < n; ++i) d[i] = blend_pixel(d[i], s[i]);
}

// Source-over of one row of a coverage mask tinted with `rgb` (alpha bits zero).
inline void blend_mask_row(std::uint32_t* d, const std::uint8_t* m, int n, std::uint32_t rgb) {
#if defined(VELLICOR_CANVAS_X86)
  if (has_avx2()) {
    blend_mask_row_avx2(d, m, n, rgb);
    return;
  }
#endif
  for (int i = 0; i < n;) {
    // Glyph masks are mostly empty: skip eight uncovered pixels at a time.
    if (i + 8 <= n) {
      std::uint64_t eight;
      std::memcpy(&eight, m + i, sizeof eight);
      if (eight == 0) {
        i += 8;
        continue;
      }
    }
    if (m[i] != 0) d[i] = blend_pixel(d[i], (std::uint32_t(m[i]) << 24) | rgb);
    ++i;
  }
}

}  // namespace kernels
}  // namespace vellicor
