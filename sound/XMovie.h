// Video clips made from a number: "%d.avi" in the movie folder (sound/MovieFolder.h), played,
// stopped and rewound through a back end chosen by the file's extension: CMciAvi plays AVI
// clips through the media control interface inside the program's window; WQTMovie stands for
// QuickTime files and shows nothing. While a clip plays the program's sounds are stopped.
//
//   XMovie movie(500001, window, XPoint(160, 80), XSize(0, 0), XMovie::kFitPane);
//   movie.Play();   // OnMovieEvent(1) when it starts, OnMovieEvent(2) when it has played out
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "platform/base/WinTypes.h"

#include <memory>

class XWindow;

namespace sound {

// The back end of a clip.
class WMovieBase {
 public:
  virtual ~WMovieBase() = default;
  virtual XRect GetRect() = 0;
  virtual XSize GetSize() = 0;
  virtual int IsPlaying() = 0;
  virtual int Play() = 0;
  virtual int Stop() = 0;
  virtual int Rewind() = 0;
};

}  // namespace sound

class XMovie {
 public:
  // Flag bits: the movie pane takes the clip's size (0); the view is blackened around the
  // clip and the palette reset after it (3). Bits 0 and 1 also choose the clip's palette mode.
  static constexpr DWORD kFitPane = 0x1;
  static constexpr DWORD kBlackout = 0x8;
  // The movie's events.
  static constexpr int kStarted = 1;
  static constexpr int kEnded = 2;

  // The path is the movie folder joined with "%d.avi", upper-cased. A name ending in ".MOV"
  // makes a WQTMovie, one ending in ".AVI" a CMciAvi opened at once (its failures as
  // CMciAvi's); any other CFileException (generic, operating-system error -1).
  XMovie(LONG number, XWindow* window, const XPoint& position, const XSize& size, DWORD flags);
  virtual ~XMovie();
  XMovie(const XMovie&) = delete;
  XMovie& operator=(const XMovie&) = delete;

  // 1 when the back end already plays, else the back end's Play.
  virtual int Play();
  // The back end's Stop when it plays, else 0 (and no event).
  virtual int Stop();
  virtual int IsPlaying();
  virtual int Rewind();
  // 1 started, 2 ended. Nothing here.
  virtual void OnMovieEvent(int event);

  DWORD GetFlags() const { return flags_; }
  sound::WMovieBase* GetBackEnd() const { return backEnd_.get(); }
  // The clip's file (upper case).
  const std::string& GetPath() const { return path_; }

 private:
  DWORD flags_;
  std::string path_;
  std::unique_ptr<sound::WMovieBase> backEnd_;
};
