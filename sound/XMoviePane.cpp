/*
 * Binds a clip to a pane. The pane owns the movie, and the movie holds a raw pointer back, through
 * which its events reach the pane's virtual OnMovieEvent. Play, Stop and Reset first check that
 * there is a movie and whether it runs.
 */
#include "sound/XMoviePane.h"

#include "platform/media/Mci.h"

XPaneMovie::XPaneMovie(LONG number, XMoviePane* pane, DWORD flags)
    : XMovie(number, pane->GetWindow(), pane->GetWindowOrigin(), pane->GetSize(), flags), pane_(pane) {}

void XPaneMovie::OnMovieEvent(int event) { pane_->OnMovieEvent(event); }

XMoviePane::XMoviePane(uint32_t kind, XPane* parent, const XRect& frame) : XBasicPane(kind, parent, frame) {
  // A clip is about to open here: the player loads its decoders meanwhile, on its own thread.
  platform::PrepareAviVideo();
}

// Reset in the body, the movie goes while the pane its raw pointer names is still whole.
XMoviePane::~XMoviePane() { movie_.reset(); }

void XMoviePane::SetMovie(std::unique_ptr<XMovie> movie) {
  movie_.reset();
  movie_ = std::move(movie);
  if (movie_ && (movie_->GetFlags() & XMovie::kFitPane)) {
    const XSize size = movie_->GetBackEnd()->GetSize();
    SetSize(size.cx, size.cy, true);
  }
}

int XMoviePane::Play() {
  if (!movie_) return 0;
  if (!movie_->IsPlaying()) {
    movie_->Rewind();
    movie_->Play();
  }
  // Asked afresh because Play's own result does not tell: WQTMovie::Play answers 0 when it starts.
  return movie_->IsPlaying();
}

int XMoviePane::IsPlaying() { return movie_ ? movie_->IsPlaying() : 0; }

void XMoviePane::Stop() {
  if (IsPlaying()) movie_->Stop();
}

void XMoviePane::Reset() {
  if (movie_ && !movie_->IsPlaying()) {
    movie_->Stop();
    movie_->Rewind();
  }
}

void XMoviePane::OnMovieEvent(int) {}
