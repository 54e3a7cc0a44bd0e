// A texture whose picture is one frame of a FLIC animation ('FLC ' resource), decoded on
// demand: NextFrame decodes the next frame over the picture. Stepping goes on after the last
// frame with frame 2, not frame 1 (a looping FLIC's last frame brings back frame 1); only
// Rewind, or a seek that rewinds, decodes frame 1 again. A purge frees pixels, index and
// resource but keeps the frame numbers, and the next lock rebuilds the picture of the frame
// last decoded.
#pragma once
#include "engine3d/textures/RPixelMapTexture.h"

#include <memory>
#include <vector>

class XResource;

class RFlcTexture : public RPixelMapTexture {
 public:
  static constexpr DWORD kResourceType = 'FLC ';

  RFlcTexture();
  ~RFlcTexture() override;

  using RPixelMapTexture::Load;
  // Another id first frees what is held; the texture then starts again before frame 1. True
  // when the picture and the resource exist.
  bool Load(LONG id) override;
  // Frame 1 decoded; frame 2 next.
  void Rewind() override;
  // Decodes the next frame; true when that was the last one (frame 2 comes next, or frame 1
  // again when there is only one).
  bool NextFrame() override;
  // The frame NextFrame decodes next, kept within 1 to the frame count; nothing is decoded.
  void SeekFrame(int frame) override;
  int GetFrameCount() const override { return int(frameCount_); }
  int GetFrame() const override { return nextFrame_; }
  void FreePixels() override;
  // Reads the header and the frame index and makes a blank picture; after a purge, decodes the
  // frames up to the one last shown again. Throws when the resource is missing or is not a
  // FLIC the program shows (XFlicFormatError, a "not supported" exception), having freed
  // everything.
  void Reload() override;

  LONG GetResourceId() const { return resourceId_; }
  DWORD GetFrameDelay() const { return delay_; }
  DWORD GetFileSize() const { return fileSize_; }
  int GetDecodedFrame() const { return decodedFrame_; }
  // Frames decoded so far, and those whose data ran out (each stopped there); for tests and
  // reports.
  int GetDecodeCount() const { return decodes_; }
  int GetBadFrameCount() const { return badFrames_; }

 private:
  void DecodeFrame(int frame);
  int ClampFrame(int frame) const;

  std::unique_ptr<XResource> resource_;
  LONG resourceId_ = 0;
  DWORD frameCount_ = 0;
  DWORD delay_ = 0;
  DWORD fileSize_ = 0;
  int nextFrame_ = 1;
  std::vector<DWORD> frameIndex_;
  int decodedFrame_ = 0;
  int decodes_ = 0;
  int badFrames_ = 0;
};
