#include "sound/XMovie.h"

#include "framework/core/XPath.h"
#include "platform/base/Exceptions.h"
#include "platform/base/StringHelpers.h"
#include "sound/CMciAvi.h"
#include "sound/MovieFolder.h"
#include "sound/WQTMovie.h"

namespace {

bool EndsWith(const std::string& s, const char* tail) {
  const std::size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

XMovie::XMovie(LONG number, XWindow* window, const XPoint& position, const XSize& size, DWORD flags) : flags_(flags) {
  const XFilePath file(sound::GetMovieFolder(), std::to_string(number) + ".avi");
  path_ = platform::ToUpperAscii(file.Text());
  // The back end follows the file's extension alone: a ".MOV" elsewhere in the path (a folder
  // named so) must not pick the stub that never ends.
  if (EndsWith(path_, ".MOV")) {
    backEnd_ = std::make_unique<sound::WQTMovie>(flags, position);
  } else if (EndsWith(path_, ".AVI")) {
    backEnd_ = std::make_unique<sound::CMciAvi>(path_, window, position, size, flags, this);
  } else {
    throw CFileException(CFileException::genericException, -1, path_);
  }
}

XMovie::~XMovie() = default;

int XMovie::Play() { return backEnd_->IsPlaying() ? 1 : backEnd_->Play(); }
int XMovie::Stop() { return backEnd_->IsPlaying() ? backEnd_->Stop() : 0; }
int XMovie::IsPlaying() { return backEnd_->IsPlaying(); }
int XMovie::Rewind() { return backEnd_->Rewind(); }
void XMovie::OnMovieEvent(int) {}
