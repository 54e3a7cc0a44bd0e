#include "framework/graphics/DibRows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The 32-byte vectors below never cross a call that is not inlined in this file, so the note
// that their passing differs with and without AVX says nothing here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// GCC makes an AVX2 and a plain copy of the row kernels and picks one when the program starts
// (not under the sanitizers, whose checks of the AVX2 copy report loads of null pointers that
// are not there: the sanitized build checks the plain copy, made from the same source; and
// ThreadSanitizer's checks in the picking function run before its runtime is up, and crash).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define NEBRIX_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define NEBRIX_ROW_KERNEL
#endif

namespace dibrows {
namespace {

// Thirty-two bytes as one vector (the compilers' vector extension; two SSE2 halves without
// AVX2).
using Bytes32 = unsigned char __attribute__((vector_size(32)));
// The same vector at any address (unaligned, aliasing any bytes): loads and stores through it.
using Bytes32At = unsigned char __attribute__((vector_size(32), aligned(1), may_alias));

inline Bytes32 Load32(const BYTE* p) { return *reinterpret_cast<const Bytes32At*>(p); }
inline void Store32(BYTE* p, Bytes32 v) { *reinterpret_cast<Bytes32At*>(p) = v; }

// The bytes of s where they are not 0, else those of d.
inline Bytes32 SelectNonZero(Bytes32 s, Bytes32 d) {
  const Bytes32 keep = reinterpret_cast<Bytes32>(s != 0);  // 0xFF where s is not 0
  return (s & keep) | (d & ~keep);
}

// The thirty-two bytes from p, last first: byte j of the result is p[31 - j].
inline Bytes32 LoadReversed32(const BYTE* p) {
  const Bytes32 v = Load32(p);
  return __builtin_shufflevector(v, v, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

#if defined(__x86_64__)
bool HasShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
bool HasMaskedBytes() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has;
}

// With byte-masked stores the destination is never read: the non-zero bytes are stored, 64 at
// a time, and the copy costs what a memcpy of the same bytes costs.
__attribute__((target("avx512bw"))) void TransparentMasked(BYTE* d, const BYTE* s, std::size_t n) {
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i v = _mm512_loadu_si512(s + i);
    _mm512_mask_storeu_epi8(d + i, _mm512_test_epi8_mask(v, v), v);
  }
  if (i < n) {
    const __mmask64 rest = ~0ULL >> (64 - (n - i));
    const __m512i v = _mm512_maskz_loadu_epi8(rest, s + i);
    _mm512_mask_storeu_epi8(d + i, _mm512_test_epi8_mask(v, v) & rest, v);
  }
}
#else
bool HasShuffle() { return false; }
bool HasMaskedBytes() { return false; }
void TransparentMasked(BYTE*, const BYTE*, std::size_t) {}
#endif

NEBRIX_ROW_KERNEL void TransparentSelect(BYTE* d, const BYTE* s, std::size_t n) {
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) Store32(d + i, SelectNonZero(Load32(s + i), Load32(d + i)));
  for (; i < n; ++i) d[i] = s[i] != 0 ? s[i] : d[i];
}

}  // namespace

void Transparent(BYTE* d, const BYTE* s, std::size_t n) {
  if (HasMaskedBytes()) {
    TransparentMasked(d, s, n);
  } else {
    TransparentSelect(d, s, n);
  }
}

NEBRIX_ROW_KERNEL void Mirrored(BYTE* d, const BYTE* s, std::size_t n, bool transparent) {
  if (n == 0) return;
  // The source bytes are left[0] to left[n - 1]; d[i] is left[n - 1 - i].
  const BYTE* left = s - (n - 1);
  std::size_t i = 0;
  if (transparent) {
    for (; i + 32 <= n; i += 32) Store32(d + i, SelectNonZero(LoadReversed32(left + (n - 32 - i)), Load32(d + i)));
  } else {
    for (; i + 32 <= n; i += 32) Store32(d + i, LoadReversed32(left + (n - 32 - i)));
  }
  for (; i < n; ++i) {
    const BYTE v = left[n - 1 - i];
    if (!transparent || v != 0) d[i] = v;
  }
}

void ColumnGather::Plan(const LONG* columns, std::size_t n, LONG rowWidth) {
  columns_.assign(columns, columns + n);
  n_ = n;
  blocks_.clear();
  useShuffle_ = HasShuffle() && n >= 16 && rowWidth >= 16;
  if (!useShuffle_) return;
  for (std::size_t at = 0; at < n; at += 16) {
    const std::size_t first = std::min(at, n - 16);  // the last block overlaps the one before
    Block b{};
    b.at = std::uint32_t(first);
    const auto [lo, hi] = std::minmax_element(columns + first, columns + first + 16);
    b.shuffled = *hi - *lo < 16;
    if (b.shuffled) {
      b.base = std::uint32_t(std::min<LONG>(*lo, rowWidth - 16));
      for (int j = 0; j < 16; ++j) b.mask[j] = std::uint8_t(columns[first + std::size_t(j)] - LONG(b.base));
    }
    blocks_.push_back(b);
  }
}

namespace {

void GatherOneByOne(BYTE* d, const BYTE* row, const LONG* c, std::size_t n, bool transparent) {
  if (transparent) {
    for (std::size_t i = 0; i < n; ++i) {
      const BYTE v = row[c[i]];
      if (v != 0) d[i] = v;
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) d[i] = row[c[i]];
  }
}

}  // namespace

#if defined(__x86_64__)
namespace {
__attribute__((target("ssse3"))) void ShuffleBlocks(BYTE* d, const BYTE* row, const LONG* c,
                                                     const ColumnGather::Block* b, std::size_t count,
                                                     bool transparent) {
  for (std::size_t k = 0; k < count; ++k) {
    BYTE* out = d + b[k].at;
    if (!b[k].shuffled) {
      GatherOneByOne(out, row, c + b[k].at, 16, transparent);
      continue;
    }
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + b[k].base));
    const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b[k].mask));
    __m128i v = _mm_shuffle_epi8(window, mask);
    if (transparent) {
      const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
      const __m128i zero = _mm_cmpeq_epi8(v, _mm_setzero_si128());
      v = _mm_or_si128(_mm_and_si128(zero, old), _mm_andnot_si128(zero, v));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
  }
}
}  // namespace
#endif

void ColumnGather::Row(BYTE* d, const BYTE* row, bool transparent) const {
#if defined(__x86_64__)
  if (useShuffle_) {
    ShuffleBlocks(d, row, columns_.data(), blocks_.data(), blocks_.size(), transparent);
    return;
  }
#endif
  GatherOneByOne(d, row, columns_.data(), n_, transparent);
}

}  // namespace dibrows
