// The stand-in for QuickTime clips: it shows nothing and never ends by itself. While one
// plays, the program's sounds are stopped and the main frame does not follow the
// application's activation (GetFollowActivation).
#pragma once
#include "sound/XMovie.h"

namespace sound {

class WQTMovie final : public WMovieBase {
 public:
  WQTMovie(DWORD flags, const XPoint& position);
  ~WQTMovie() override;  // follows activation again, leaves the list

  XRect GetRect() override { return XRect(position_, XSize(0, 0)); }
  XSize GetSize() override { return XSize(0, 0); }
  int IsPlaying() override { return playing_; }
  int Play() override;
  int Stop() override;
  int Rewind() override { return Stop(); }
  // The view offers it its messages; it never uses one.
  int OnWindowMessage(UINT, WPARAM, LPARAM) { return 0; }

  // The program-wide list, newest first.
  static WQTMovie* First();
  WQTMovie* Next() const { return next_; }

 private:
  bool win32s_;
  DWORD flags_;
  XPoint position_;
  int playing_ = 0;
  WQTMovie* next_ = nullptr;
};

// Whether the main frame forwards the application's activation to SetSoundActive: 1 at
// start, 0 while a WQTMovie plays.
bool GetFollowActivation();

// The view's offer of a message to every WQTMovie (none uses it): 1 when one did.
int OfferQuickTimeMovies(UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace sound
