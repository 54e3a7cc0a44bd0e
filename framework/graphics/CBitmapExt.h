// A bitmap object that owns its bitmap and deletes it with itself; loads 8-bit bitmaps from
// the program's resources.
#pragma once
#include "platform/gdi/Bitmap.h"
#include "platform/base/WinTypes.h"

class CBitmapExt {
 public:
  CBitmapExt() = default;
  ~CBitmapExt();
  CBitmapExt(const CBitmapExt&) = delete;
  CBitmapExt& operator=(const CBitmapExt&) = delete;

  // The bitmap resource `id` of the program ("#<id>") as a DIB section; false when there is
  // none or its bytes do not hold an 8-bit bitmap.
  bool LoadBitmap(UINT id);
  HBITMAP GetSafeHandle() const { return m_hBitmap; }
  operator HBITMAP() const { return m_hBitmap; }
  // GetObject: false without a bitmap.
  bool GetBitmap(BITMAP* out) const;
  void DeleteObject();

 private:
  HBITMAP m_hBitmap = nullptr;
};
