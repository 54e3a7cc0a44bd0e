/*
 * Writes runs of texels or of one colour into 8-bit pixels. The loops are templates over a small
 * functor that decides how a texel meets its pixel, so that choice is compiled in and not tested
 * per pixel. The wrapped spans expect coordinates already converted by WrapCoords, while the
 * general spans take projected values, recover texel positions by division and convert them run by
 * run. The simple spans and the two fixed-size fast paths take plain 16.16 texels. Nothing here
 * checks the destination, so callers must clip first.
 */
#include "engine3d/raster/RSpanRoutines.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// How a texel meets its pixel.
struct PutOpaque {
  void operator()(BYTE* dst, BYTE t) const { *dst = t; }
};
struct PutKeyed {
  void operator()(BYTE* dst, BYTE t) const {
    if (t != 0) *dst = t;
  }
};
struct PutTranslucent {
  const BYTE* table;
  void operator()(BYTE* dst, BYTE t) const {
    // The table has 256 bytes per texel value, indexed by the pixel beneath: texel 3 over pixel 10
    // reads entry 3 * 256 + 10 = 778.
    if (t != 0) *dst = table[(std::size_t(t) << 8) | *dst];
  }
};

// The wrapped loop, four pixels a pass; a unit stride is known to the compiler along rows.
template <bool kUnitStride, class Put>
inline void WrappedLoop(const RMaterialRegisters& m, BYTE* dst, std::ptrdiff_t stride, int n, RWrappedCoords c,
                        Put put) {
  const BYTE* tex = m.wrapBase;
  const DWORD um = m.uMask, vm = m.vMask;
  const int s = m.shiftSum;
  // Unsigned, so that stepping past the end wraps modulo 2^32, which the masks turn into wrapping
  // at the texture's edge.
  DWORD u = c.u, v = c.v;
  const DWORD du = c.du, dv = c.dv;
  const std::ptrdiff_t step = kUnitStride ? 1 : stride;
  auto one = [&]() {
    // For 256 x 256, u = 3.5 and v = 2.0 are held as 0x00038000 and 0x02000000; joined and shifted
    // by 16 they give 0x0203 = 515, which is 2 * 256 + 3.
    put(dst, tex[((v & vm) | (u & um)) >> s]);
    u += du;
    v += dv;
    dst += step;
  };
  for (; n >= 4; n -= 4) {
    one();
    one();
    one();
    one();
  }
  while (n-- > 0) one();
}

template <class Put>
inline void Wrapped(const RMaterialRegisters& m, BYTE* dst, std::ptrdiff_t stride, int n, RWrappedCoords c, Put put) {
  if (n <= 0) return;
  // A row gets its own instance in which the step is the constant 1.
  if (stride == 1) {
    WrappedLoop<true>(m, dst, 1, n, c, put);
  } else {
    WrappedLoop<false>(m, dst, stride, n, c, put);
  }
}

template <class Put>
inline void Simple(const RMaterialRegisters& m, BYTE* dst, int n, LONG u, LONG du, LONG v, LONG dv, Put put) {
  if (n <= 0) return;
  const BYTE* tex = m.pixels;
  const LONG* rows = m.rowOffsets;
  LONG v15 = v >> 1;
  const LONG dv15 = dv >> 1;
  // The dropped bit must not walk v above the first row by the span's last pixel.
  const std::int64_t last = std::int64_t(v15) + std::int64_t(n - 1) * dv15;
  // With v = 5, dv = -1 and n = 6, the halved values 2 and -1 would end at -3; raising the start
  // to 5 makes the last pixel land on 0.
  if (last < 0) v15 = LONG(v15 - last);
  // There is no mask here: u and v outside the texture would read outside the row table or the
  // pixels.
  auto texel = [&](int i) { return tex[rows[(v15 + i * dv15) >> 15] + ((u + i * du) >> 16)]; };
  // Eight pixels a pass from one base; the offsets i * step cannot overflow within a span.
  for (; n >= 8; n -= 8, dst += 8, u += 8 * du, v15 += 8 * dv15) {
    put(dst + 0, texel(0));
    put(dst + 1, texel(1));
    put(dst + 2, texel(2));
    put(dst + 3, texel(3));
    put(dst + 4, texel(4));
    put(dst + 5, texel(5));
    put(dst + 6, texel(6));
    put(dst + 7, texel(7));
  }
  for (int i = 0; i < n; ++i) put(dst + i, texel(i));
}

template <class Put>
inline void General(const RMaterialRegisters& m, BYTE* dst, int n, LONG up, LONG dup, LONG vp, LONG dvp, LONG wp,
                    LONG dwp, Put put) {
  if (n <= 0) return;
  // The division at the start is done once; after that each run's end serves as the next run's
  // start, so 20 pixels (runs of 8, 8 and 4) need four pairs of divisions.
  LONG u = LONG(TexelFromProjected(up, m.width22, wp));
  LONG v = LONG(TexelFromProjected(vp, m.height22, wp));
  while (n > 0) {
    const int run = n >= 8 ? 8 : n;
    // Stepped as DWORD because signed overflow would be undefined. The values now belong to the
    // pixel just after the run, which for the last run lies beyond the span.
    up = LONG(DWORD(up) + DWORD(dup) * DWORD(run));
    vp = LONG(DWORD(vp) + DWORD(dvp) * DWORD(run));
    wp = LONG(DWORD(wp) + DWORD(dwp) * DWORD(run));
    const LONG ue = LONG(TexelFromProjected(up, m.width22, wp));
    const LONG ve = LONG(TexelFromProjected(vp, m.height22, wp));
    // From 0 to 1.0 over 8 pixels the step is 65536 / 8 = 8192. The remainder dropped here does
    // not build up, since the next run starts from ue and not from the stepped value.
    const LONG du = LONG((std::int64_t(ue) - u) / run);
    const LONG dv = LONG((std::int64_t(ve) - v) / run);
    WrappedLoop<true>(m, dst, 1, run, WrapCoords(m, u, du, v, dv), put);
    dst += run;
    n -= run;
    u = ue;
    v = ve;
  }
}

}  // namespace

// For u = 0.5 and z = 4.0, u' is 2^20 and w' is 2^27; with a width of 256 the result is 2^20 *
// 2^30 / 2^27 = 2^23, which is texel 128.0. A product beyond 64 bits saturates with the sign of
// the projected value.
std::int64_t TexelFromProjected(LONG projected, std::int64_t size22, LONG wp) {
  std::int64_t product;
  if (__builtin_mul_overflow(std::int64_t(projected), size22, &product)) {
    product = (projected < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  return product / (wp > 0 ? wp : 1);
}

RWrappedCoords WrapCoords(const RMaterialRegisters& m, LONG u, LONG du, LONG v, LONG dv) {
  const int ws = m.widthShift, lh = m.log2Height, hs = m.heightShift;
  // The left shifts drop whole multiples of the texture size, and u then moves down to leave the
  // top bits to v. Negative steps work as well: at 256 x 256 a du of -1.0 becomes 0x00FF0000,
  // which added to u = 3.5 and masked gives 2.5.
  RWrappedCoords c{(DWORD(u) << ws) >> lh, (DWORD(du) << ws) >> lh, DWORD(v) << hs, DWORD(dv) << hs};
  // In a texture 256 high, row 2 is held as 0x02000000; its complement has the top byte 253, which
  // is 255 - 2.
  if (m.rowsUpward) {
    // Row r lies height - 1 - r rows above the lowest one: the top bits of ~v, stepped by -dv
    // (~v - k dv = ~(v + k dv)).
    c.v = ~c.v;
    c.dv = DWORD(0) - c.dv;
  }
  return c;
}

void SimpleSpanKeyed(const RMaterialRegisters& m, BYTE* dst, int n, LONG u, LONG du, LONG v, LONG dv) {
  Simple(m, dst, n, u, du, v, dv, PutKeyed{});
}

void SimpleSpanTranslucent(const RMaterialRegisters& m, const BYTE* table, BYTE* dst, int n, LONG u, LONG du, LONG v,
                           LONG dv) {
  Simple(m, dst, n, u, du, v, dv, PutTranslucent{table});
}

void WrappedSpanOpaque(const RMaterialRegisters& m, BYTE* dst, std::ptrdiff_t stride, int n, RWrappedCoords c) {
  Wrapped(m, dst, stride, n, c, PutOpaque{});
}

void WrappedSpanKeyed(const RMaterialRegisters& m, BYTE* dst, std::ptrdiff_t stride, int n, RWrappedCoords c) {
  Wrapped(m, dst, stride, n, c, PutKeyed{});
}

void WrappedSpanTranslucent(const RMaterialRegisters& m, const BYTE* table, BYTE* dst, std::ptrdiff_t stride, int n,
                            RWrappedCoords c) {
  Wrapped(m, dst, stride, n, c, PutTranslucent{table});
}

void RowSpanOpaque256(const RMaterialRegisters& m, BYTE* dst, int n, LONG u, LONG du, LONG v, LONG dv) {
  const BYTE* tex = m.wrapBase;
  DWORD uu = DWORD(u), vv = DWORD(v);
  DWORD dvv = DWORD(dv);
  const DWORD duu = DWORD(du);
  if (m.rowsUpward) vv = ~vv, dvv = DWORD(0) - dvv;  // rows counted from the lowest one, as WrapCoords does
  auto texel = [&]() {
    // Valid only for rows 256 bytes apart: the row number lands in bits 8 to 15 and the column in
    // bits 0 to 7.
    const BYTE t = tex[((vv >> 8) & 0xFF00) | ((uu >> 16) & 0xFF)];
    uu += duu;
    vv += dvv;
    return t;
  };
  // The alignment loop below does not test n. It may use up to 3 pixels, so the threshold leaves
  // at least 9 for the word loop.
  if (n >= 12) {
    for (; (reinterpret_cast<std::uintptr_t>(dst) & 3) != 0; --n) *dst++ = texel();
    for (; n >= 4; n -= 4, dst += 4) {
      // Separate declarators are evaluated left to right; calling texel() four times within one
      // expression would leave the texel order unspecified.
      const std::uint32_t a = texel(), b = texel(), c = texel(), d = texel();
      // Little-endian: the first texel is the lowest byte, as the pixels lie in memory.
      const std::uint32_t word = a | (b << 8) | (c << 16) | (d << 24);
      std::memcpy(dst, &word, 4);
    }
  }
  while (n-- > 0) *dst++ = texel();
}

void ColumnSpan128(const RMaterialRegisters& m, BYTE* dst, std::ptrdiff_t stride, int n, LONG u, LONG du, LONG v,
                   bool keyed) {
  if (n <= 0) return;
  // The row is looked up once for the whole span, so v does not step. Masking the unsigned value
  // also wraps negative coordinates: v = -1.0 gives row 127.
  const BYTE* row = m.pixels + m.rowOffsets[(DWORD(v) >> 16) & 127];
  DWORD uu = DWORD(u);
  const DWORD duu = DWORD(du);
  auto run = [&](auto put) {
    auto one = [&]() {
      put(dst, row[(uu >> 16) & 127]);
      uu += duu;
      dst += stride;
    };
    for (; n >= 4; n -= 4) {
      one();
      one();
      one();
      one();
    }
    while (n-- > 0) one();
  };
  // Keying is decided here, outside the loop, so each variant runs without testing the flag per
  // pixel.
  if (keyed) {
    run(PutKeyed{});
  } else {
    run(PutOpaque{});
  }
}

void GeneralSpanKeyed(const RMaterialRegisters& m, BYTE* dst, int n, LONG up, LONG dup, LONG vp, LONG dvp, LONG wp,
                      LONG dwp) {
  General(m, dst, n, up, dup, vp, dvp, wp, dwp, PutKeyed{});
}

void GeneralSpanTranslucent(const RMaterialRegisters& m, const BYTE* table, BYTE* dst, int n, LONG up, LONG dup,
                            LONG vp, LONG dvp, LONG wp, LONG dwp) {
  General(m, dst, n, up, dup, vp, dvp, wp, dwp, PutTranslucent{table});
}

void FlatSpan(BYTE* dst, std::ptrdiff_t stride, int n, BYTE colour) {
  // A negative n must not reach memset, where it would turn into a huge size.
  if (n <= 0) return;
  if (stride == 1) {
    std::memset(dst, colour, std::size_t(n));
    return;
  }
  for (; n > 0; --n, dst += stride) *dst = colour;
}

void FlatSpanTranslucent(const BYTE* table, BYTE* dst, std::ptrdiff_t stride, int n, BYTE colour) {
  // The colour is constant, so its 256-byte table row is picked once and indexed by the pixel
  // beneath. Unlike a texel, colour 0 is not skipped but goes through the table too.
  const BYTE* row = table + (std::size_t(colour) << 8);
  for (; n > 0; --n, dst += stride) *dst = row[*dst];
}
