// The program's 8-bit device-independent bitmap: palette indices addressed row by row through
// a row-offset table, with its own copy, stretch and fill code.
//
// Copy flags: 1 transparent (source index 0 is not copied), 2 mirrored left to right, 4
// flipped top to bottom. Every copy is cut to both DIBs and to the clip rectangle when one is
// given, so no copy reads or writes outside either picture. Mirrored and flipped copies mirror
// within the source rectangle; stretched copies map destination pixels to source pixels from
// the whole (unclipped) rectangles, so a clipped copy shows exactly the pixels of the
// unclipped one inside the clip.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/core/XString.h"
#include "framework/graphics/XDibShared.h"
#include "framework/graphics/XRGB.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CPalId;
struct PALETTEENTRY;
namespace platform {
class DeviceContext;
}
using HDC = platform::DeviceContext*;

inline constexpr int kCopyTransparent = 1;
inline constexpr int kCopyMirrored = 2;
inline constexpr int kCopyFlipped = 4;

class CDibG {
 public:
  // With `ownHeader` the DIB gets its header at once; without it, it has none until drawn.
  explicit CDibG(bool ownHeader = false);
  virtual ~CDibG();
  CDibG(const CDibG&) = delete;
  CDibG& operator=(const CDibG&) = delete;

  bool IsValid() const { return m_width > 0 && m_height < 0 && m_bits && !m_rowTable.empty(); }
  bool IsOk() const { return IsValid(); }
  bool IsSelected() const { return m_selected; }
  bool IsCreated() const { return m_created; }
  bool HasHeader() const { return m_header != nullptr; }

  // Creates the DIB with its palette (realised first when the fast-DIB library is in use).
  void Create(LONG width, LONG height, CPalId* palette);
  void CreateDib(LONG width, LONG height, CPalId* palette) { Create(width, height, palette); }
  // Sets size and palette, allocates the bits and the row table. Answers non-zero, changing
  // nothing, when the DIB is already created; 0 when it was created now.
  int CreateCore(LONG width, LONG height, CPalId* palette);
  int CreateCoreToo(LONG width, LONG height, CPalId* palette) { return CreateCore(width, height, palette); }
  // Releases the bits, the row table and the header.
  void Free();

  // CopyFrom with the colour table.
  void CopyAll(const CDibG& source) { CopyFrom(source, true); }
  void CopyAllToo(const CDibG& source) { CopyFrom(source, true); }
  // A DIB not yet created is created with the source's size and palette first; then, when
  // both have the same size, the pixels (and with `copyColours` the colour table) are copied.
  void CopyFrom(const CDibG& source, bool copyColours);
  // The same with the colour table: a fresh DIB becomes a copy of the source.
  CDibG& Assign(const CDibG& source);

  void FlipVertical();

  // Fills the part of `rect` inside the DIB (all of its pixels when the rectangle covers it).
  void FillRectColor(const XRect& rect, XRGB colour);
  void FillRect(const XRect& rect, BYTE index);
  void FillColor(XRGB colour);
  // Sets all height x stride bytes.
  void Fill(BYTE index);

  // (0, 0, width - 1, height - 1); a placed DIB answers its place.
  virtual XRect GetBounds() const;
  // (0, 0, width, height): the DIB's pixels.
  XRect PixelRect() const { return XRect(0, 0, m_width, GetHeight()); }
  XSize GetSize() const { return XSize(m_width, GetHeight()); }
  LONG GetWidth() const { return m_width; }
  LONG GetHeight() const { return m_height < 0 ? -m_height : m_height; }
  LONG GetStride() const { return m_stride; }
  BYTE* GetBits() { return m_bits; }
  const BYTE* GetBits() const { return m_bits; }
  const LONG* GetRowTable() const { return m_rowTable.data(); }
  LONG GetImageSize() const { return GetHeight() * m_stride; }
  CPalId* GetPalette() const { return m_palette; }
  int GetOrientation() const { return m_orientation; }
  XDibInfo* GetHeader() { return m_header.get(); }
  const XDibInfo* GetHeader() const { return m_header.get(); }

  // Pixel access: the point must lie inside the DIB.
  BYTE GetPixelXY(LONG x, LONG y) const { return GetPixel(XPoint(x, y)); }
  BYTE GetPixel(const XPoint& p) const { return m_bits[GetPixelOffset(p)]; }
  BYTE* GetPixelPtrXY(LONG x, LONG y) { return GetPixelPtr(XPoint(x, y)); }
  BYTE* GetPixelPtr(const XPoint& p) { return m_bits + GetPixelOffset(p); }
  BYTE* GetRowPtr(LONG y) { return m_bits + m_rowTable[std::size_t(y)]; }
  const BYTE* GetRowPtr(LONG y) const { return m_bits + m_rowTable[std::size_t(y)]; }
  LONG GetPixelOffsetXY(LONG x, LONG y) const { return GetPixelOffset(XPoint(x, y)); }
  LONG GetPixelOffset(const XPoint& p) const { return m_rowTable[std::size_t(p.y)] + p.x; }
  LONG GetRowOffset(LONG y) const { return m_rowTable[std::size_t(y)]; }
  LONG RowOffset(LONG y) const { return GetRowOffset(y); }
  std::uintptr_t GetRowAddress(LONG y) const { return reinterpret_cast<std::uintptr_t>(GetRowPtr(y)); }
  LONG SetPixelXY(LONG x, LONG y, BYTE index) { return SetPixel(XPoint(x, y), index); }
  LONG SetPixel(const XPoint& p, BYTE index);

  // Colour matching against the colours of the palette last given to any DIB (the shared
  // colour table); distance |db| + |dg| + |dr|, ties to the lowest index.
  // The first exact match among entries 1 to 255, else NearestReservedColor.
  static BYTE FindColor(XRGB colour);
  // The nearest among entries 10 to 245.
  static BYTE NearestReservedColor(XRGB colour);
  // The nearest among entries 1 to 255.
  static BYTE NearestColor(XRGB colour);

  // Copies `sourceRect` of `source` into `destRect` of this DIB, stretching when the sizes
  // differ. `clip` may be null.
  void CopyStretched(const CDibG& source, const XRect& destRect, const XRect& sourceRect,
                     const XRect* clip, int flags);
  // Copies `size` pixels from `sourcePoint` of `source` to `destPoint` of this DIB.
  void Copy(const CDibG& source, const XPoint& sourcePoint, const XPoint& destPoint,
            const XSize& size, const XRect* clip, int flags);
  void CopyStretchedOpaque(const CDibG& source, const XRect& destRect, const XRect& sourceRect,
                           const XRect* clip);
  void CopyStretchedTransparent(const CDibG& source, const XRect& destRect,
                                const XRect& sourceRect, const XRect* clip);
  void CopyOpaque(const CDibG& source, const XPoint& sourcePoint, const XPoint& destPoint,
                  const XSize& size, const XRect* clip);
  void CopyTransparent(const CDibG& source, const XPoint& sourcePoint, const XPoint& destPoint,
                       const XSize& size, const XRect* clip);

  // Selects the DIB's fast-DIB bitmap into the shared context (only with the library in use, a
  // header, and not yet selected); the DIB selected before loses its flag. Answers the object
  // the context held, null when nothing was selected.
  HGDIOBJ SelectIntoWinGDC();
  // The fast-DIB bitmap holding the pixels, null when they are heap memory.
  HBITMAP GetWinGBitmap() const { return m_wingBitmap; }

  void OnHook1(LONG, LONG, LONG, LONG, LONG) {}
  void OnHook2(LONG, LONG, LONG, LONG, LONG) {}

  // Loads the 8-bit bitmap resource `name` of the program's executable. A palette that is not
  // yet valid is built from the bitmap's colour table.
  void LoadResource(const XString& name, CPalId& palette);
  // The same from the bytes of a bitmap resource (a 40-byte header, 256 colour entries, the
  // rows bottom-up; a whole bitmap file's 14-byte file header first is skipped);
  // CResourceException when the bytes do not hold such a bitmap.
  void LoadBitmapBytes(const BYTE* data, std::size_t size, CPalId& palette);

  void SetWidth(LONG width);
  void SetHeight(LONG height);
  void AllocBits();
  void BuildRowTable();
  // Remembers the palette and, when the DIB has a header, fills its colour table and the shared
  // tables from it.
  void SetPalette(CPalId* palette);
  // Copies height x stride bytes of rows laid out in `orientation`.
  void SetBits(const BYTE* rows, int orientation);

  [[noreturn]] void ThrowMemory() const;
  [[noreturn]] void ThrowResource() const;

  // Drawing onto a device context, through the fast-DIB library when it is in use and through
  // StretchDIBits otherwise. Source rectangles are in the DIB's top-down pixel coordinates.
  // A clip rectangle (null: none) limits a draw to the part of the destination inside it, and
  // the source to the matching part.
  // Gives the DIB its header (and, with the fast-DIB library, its fast-DIB bitmap) when it has
  // none, then the current pixel-map palette.
  void EnsureHeader();
  int DrawStretched(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh,
                    const XRect* clip) {
    return DrawCore(dc, dx, dy, dw, dh, sx, sy, sw, sh, clip);
  }
  int DrawRect(HDC dc, const XRect& destRect, const XRect& sourceRect, const XRect* clip);
  // The whole DIB into the destination rectangle.
  int DrawInto(HDC dc, const XRect& destRect, const XRect* clip);
  // The whole DIB unscaled with its top-left corner at (x, y).
  int DrawAt(HDC dc, LONG x, LONG y);
  int DrawAtPoint(HDC dc, const XPoint& p) { return DrawAt(dc, p.x, p.y); }
  // Blits from the shared fast-DIB context when the library is in use (equal rectangles:
  // BitBlt, else StretchBlt), otherwise StretchDIBits. A printing context (its printing flag,
  // or a raster printer) always gets the DIB through DrawDIB.
  int DrawCore(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh,
               const XRect* clip);
  // StretchDIBits through the shared headers (palette indices or the shared colours, as the
  // colour usage says), for printers. Answers 0 and draws nothing for a DIB that is not valid.
  int DrawDIB(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh,
              const XRect* clip);
  // StretchDIBits through the shared headers on any system.
  int DrawDIBPlain(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh,
                   const XRect* clip);
  // The whole DIB through DrawDIBPlain into the destination rectangle.
  int DrawScaled(HDC dc, const XRect& destRect, const XRect* clip);
  // Unclipped same-size and stretched draws: from the shared fast-DIB context (the DIB is
  // selected into it first) or through StretchDIBits with the DIB's own header.
  int BlitTo(HDC dc, const XPoint& dest, const XPoint& source, const XSize& size);
  int StretchTo(HDC dc, const XPoint& dest, const XSize& destSize, const XPoint& source,
                const XSize& sourceSize);

  // Makes (non-zero) the DIB's own fast-DIB context unless it has one, or deletes it (zero).
  // Nothing without the library. Answers whether the DIB has its own context now.
  bool SetOwnDC(int make);
  HDC GetOwnDC() const { return m_ownDC; }
  // Gives the DIB the current pixel-map palette; then, with the library in use and a header,
  // sets `count` entries from `first` of its fast-DIB colour table (entries past 255 are left
  // out) and answers the number set; 0 otherwise.
  UINT SetColors(UINT first, UINT count, const PALETTEENTRY* colours);
  // Prints the source rectangle into the destination through a bottom-up copy of its rows with
  // the shared RGB colours; nothing without a context, with an empty size or with a source that
  // does not lie wholly inside the DIB.
  void PrintBand(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh);

  // Bytes per row of an 8-bit DIB of `width` pixels: rows are padded to four bytes.
  static constexpr LONG StrideFor(LONG width) { return ((width * 8 + 31) / 32) * 4; }

 private:
  void CopySameSize(const CDibG& source, const XPoint& sourcePoint, const XPoint& destPoint,
                    const XSize& size, const XRect* clip, int flags);
  void CopyScaled(const CDibG& source, const XRect& destRect, const XRect& sourceRect,
                  const XRect* clip, int flags);
  // StretchDIBits of a source rectangle (top-down pixel coordinates) with the DIB's own header.
  int StretchOwn(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh);
  // StretchDIBits through the shared headers; `windows3` describes the rows as bottom-up and
  // flips the destination, as that system's DIB draws need.
  int StretchShared(HDC dc, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh,
                    const XRect* clip, bool windows3);

  std::unique_ptr<XDibInfo> m_header;
  HBITMAP m_wingBitmap = nullptr;
  LONG m_stride = 0;
  BYTE* m_bits = nullptr;
  std::unique_ptr<BYTE[]> m_heapBits;
  std::vector<LONG> m_rowTable;
  bool m_created = false;
  bool m_selected = false;
  HDC m_ownDC = nullptr;
  CPalId* m_palette = nullptr;
  LONG m_width = 0;
  LONG m_height = 0;  // minus the absolute height: the header describes a top-down DIB
  int m_orientation = kBottomUp;  // the layout of this DIB's rows
};

// A DIB placed at a position in its window.
class CDibGX : public CDibG {
 public:
  explicit CDibGX(bool ownHeader = false) : CDibG(ownHeader) {}
  ~CDibGX() override;

  // Loads the bitmap resource "#<id>".
  void LoadFromResourceId(int id, CPalId& palette);
  bool HitTest(const XPoint& p) const;
  bool HitTestOffset(const XPoint& p, const XPoint& offset) const;
  // (x, y, x + width, y + height).
  XRect GetBounds() const override;

  LONG x = 0;
  LONG y = 0;
  LONG userWord = 0;  // kept by the DIB's users
};

// A placed DIB used as an off-screen buffer.
class CDibBuffer : public CDibGX {
 public:
  explicit CDibBuffer(bool ownHeader = false) : CDibGX(ownHeader) {}
  ~CDibBuffer() override;
};

// Where LoadResource finds the bytes of a bitmap resource by name ("#5000" by number, other
// names by name): false when the program has no such bitmap. The program's compiled resources
// by default; tests may install their own.
using XBitmapResourceSource = std::function<bool(const XString& name, std::vector<BYTE>& bytes)>;
void SetBitmapResourceSource(XBitmapResourceSource source);  // empty: the executable's
