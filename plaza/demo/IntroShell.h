// What the introduction needs of the program around it, until the main program's shell hosts
// it: a main frame whose window procedure gives the movie router every message first (as the
// shell's view does), and the shell's palette and module requests. The introduction demo and
// its tests share them.
#pragma once
#include "framework/display/XMainFrame.h"
#include "framework/graphics/CPalId.h"
#include "framework/services/XShellServices.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/Palette.h"
#include "platform/windows/WindowDC.h"
#include "sound/CMciAvi.h"

#include <array>
#include <string>
#include <vector>

namespace plazademo {

// The main view as the shell's is: the movie router sees every message first.
class IntroFrame : public XMainFrame {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (sound::RouteWindowMessage(this, msg, wParam, lParam)) return 0;
    return XMainFrame::WindowProc(msg, wParam, lParam);
  }
};

// The shell's palette and module requests, as the program's shell keeps them.
class IntroShell : public XShellServices {
 public:
  explicit IntroShell(XMainFrame& frame) : frame_(frame) {}
  BOOL PostOpenModule(LONG id) override { return frame_.PostOpenModule(id); }
  void PostAppExit() override { frame_.PostAppExit(); }
  bool ReportException(const CException& e, bool) override {
    reports.push_back(e.GetErrorMessage());
    return true;
  }
  bool ResizeParentFrame(int, int) override { return true; }
  CPalId* GetAppPalette() override { return palette_.IsValid() ? &palette_ : nullptr; }
  void SelectPalette(HDC dc) override {
    if (palette_.IsValid()) ::SelectPalette(dc, palette_.GetSafeHandle(), FALSE);
  }
  void SetPaletteColors(const RGBQUAD* colors, int count, bool realize) override {
    std::array<XColorQuad, CPalId::kEntries> quads{};
    const bool existed = palette_.IsValid();
    if (existed) palette_.GetQuads(quads.data());
    for (int i = CPalId::kFirstReserved; colors && i <= CPalId::kLastReserved && i < count; ++i) {
      quads[std::size_t(i)] = XColorQuad{colors[i].rgbBlue, colors[i].rgbGreen, colors[i].rgbRed, 0};
    }
    HDC dc = ::GetDC(&frame_);
    if (existed) {
      std::array<PALETTEENTRY, CPalId::kEntries> entries{};
      for (int i = 0; i < CPalId::kEntries; ++i) {
        const XColorQuad& q = quads[std::size_t(i)];
        entries[std::size_t(i)] = PALETTEENTRY{q.red, q.green, q.blue, PC_RESERVED};
      }
      ::SelectPalette(dc, palette_.GetSafeHandle(), TRUE);
      AnimatePalette(palette_.GetSafeHandle(), CPalId::kFirstReserved, CPalId::kLastReserved - CPalId::kFirstReserved + 1,
                     &entries[CPalId::kFirstReserved]);
    } else {
      palette_.CreateFromQuads(quads.data());
    }
    if (realize || !existed) {
      ::SelectPalette(dc, palette_.GetSafeHandle(), FALSE);
      RealizePalette(dc);
    }
    ::ReleaseDC(&frame_, dc);
  }
  std::vector<std::string> reports;

 private:
  XMainFrame& frame_;
  CPalId palette_;
};

}  // namespace plazademo
