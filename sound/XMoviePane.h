// The pane that shows a clip, and the clip bound to a pane. XPaneMovie plays in the pane's
// window at the pane's top-left corner with the pane's size and passes its events to the
// pane; XMoviePane owns its movie and plays, stops and resets it.
//
//   auto* pane = new XMoviePane('Vlad', parent, XRect(160, 80, 160, 80));
//   pane->SetMovie(std::make_unique<XPaneMovie>(500001, pane, XMovie::kFitPane));  // 320 by 240 now
//   pane->Play();
#pragma once
#include "framework/display/XBasicPane.h"
#include "sound/XMovie.h"

#include <memory>

class XMoviePane;

class XPaneMovie : public XMovie {
 public:
  XPaneMovie(LONG number, XMoviePane* pane, DWORD flags);
  // To the pane's OnMovieEvent.
  void OnMovieEvent(int event) override;
  XMoviePane* GetPane() const { return pane_; }

 private:
  XMoviePane* pane_;
};

class XMoviePane : public XBasicPane {
 public:
  // A pane without a movie; the clip player starts loading its decoders (PrepareAviVideo).
  XMoviePane(uint32_t kind, XPane* parent, const XRect& frame);
  // The movie goes before the pane.
  ~XMoviePane() override;

  // Deletes the movie before; with flag bit 0 the pane takes the clip's size.
  virtual void SetMovie(std::unique_ptr<XMovie> movie);
  // When there is a movie that does not play: Rewind, then Play. 1 when it plays now.
  virtual int Play();
  virtual int IsPlaying();
  // When it plays: its Stop.
  virtual void Stop();
  // When there is a movie that does not play: Stop, then Rewind.
  virtual void Reset();
  // Nothing here: subclasses react (1 started, 2 ended).
  virtual void OnMovieEvent(int event);

  XMovie* GetMovie() const { return movie_.get(); }

 private:
  std::unique_ptr<XMovie> movie_;
};
