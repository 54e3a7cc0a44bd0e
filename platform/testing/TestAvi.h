// Small AVI files made by hand for the media tests: uncompressed 8-bit frames (bottom-up DIB
// rows, the palette in the stream format) and an optional 8-bit PCM sound stream, with an
// index. Fields can be broken on purpose to show how a damaged file is met.
#pragma once
#include "platform/base/WinTypes.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace platform::testing {

struct TestAvi {
  int width = 8;
  int height = 6;
  DWORD scale = 1, rate = 10;  // ticks per second: rate / scale
  std::array<std::array<BYTE, 3>, 256> palette{};  // r, g, b
  std::vector<std::vector<BYTE>> frames;           // top-down indices, width x height each
  std::vector<BYTE> sound;                         // 8-bit mono PCM
  DWORD soundRate = 22050;
  int claimedWidth = 0, claimedHeight = 0;  // non-zero: written in place of the real size
};

class Riff {
 public:
  std::vector<BYTE> bytes;
  void U32(DWORD v) { for (int i = 0; i < 4; ++i) bytes.push_back(BYTE(v >> (8 * i))); }
  void U16(WORD v) { bytes.push_back(BYTE(v)); bytes.push_back(BYTE(v >> 8)); }
  void Four(const char* f) { bytes.insert(bytes.end(), f, f + 4); }
  std::size_t Open(const char* id, const char* list = nullptr) {
    Four(id);
    const std::size_t at = bytes.size();
    U32(0);
    if (list) Four(list);
    return at;
  }
  void Close(std::size_t at) {
    const DWORD size = DWORD(bytes.size() - at - 4);
    for (int i = 0; i < 4; ++i) bytes[at + i] = BYTE(size >> (8 * i));
    if (bytes.size() & 1) bytes.push_back(0);
  }
};

inline std::vector<BYTE> MakeAvi(const TestAvi& a) {
  const int stride = ((a.width + 3) / 4) * 4;
  const int w = a.claimedWidth ? a.claimedWidth : a.width;
  const int h = a.claimedHeight ? a.claimedHeight : a.height;
  const bool sound = !a.sound.empty();
  Riff r;
  const std::size_t riff = r.Open("RIFF", "AVI ");
  const std::size_t hdrl = r.Open("LIST", "hdrl");
  const std::size_t avih = r.Open("avih");
  r.U32(DWORD(1000000ull * a.scale / (a.rate ? a.rate : 1)));
  r.U32(0);
  r.U32(0);
  r.U32(0x10);  // has an index
  r.U32(DWORD(a.frames.size()));
  r.U32(0);
  r.U32(sound ? 2 : 1);
  r.U32(DWORD(stride * a.height));
  r.U32(DWORD(w));
  r.U32(DWORD(h));
  for (int i = 0; i < 4; ++i) r.U32(0);
  r.Close(avih);
  {
    const std::size_t strl = r.Open("LIST", "strl");
    const std::size_t strh = r.Open("strh");
    r.Four("vids");
    r.U32(0);
    r.U32(0);
    r.U16(0);
    r.U16(0);
    r.U32(0);
    r.U32(a.scale);
    r.U32(a.rate);
    r.U32(0);
    r.U32(DWORD(a.frames.size()));
    r.U32(DWORD(stride * a.height));
    r.U32(0xFFFFFFFFu);
    r.U32(0);
    r.U16(0); r.U16(0); r.U16(WORD(w)); r.U16(WORD(h));
    r.Close(strh);
    const std::size_t strf = r.Open("strf");
    r.U32(40);
    r.U32(DWORD(w));
    r.U32(DWORD(h));
    r.U16(1);
    r.U16(8);
    r.U32(0);
    r.U32(DWORD(stride * a.height));
    r.U32(0);
    r.U32(0);
    r.U32(256);
    r.U32(0);
    for (const auto& c : a.palette) {
      r.bytes.push_back(c[2]);
      r.bytes.push_back(c[1]);
      r.bytes.push_back(c[0]);
      r.bytes.push_back(0);
    }
    r.Close(strf);
    r.Close(strl);
  }
  if (sound) {
    const std::size_t strl = r.Open("LIST", "strl");
    const std::size_t strh = r.Open("strh");
    r.Four("auds");
    r.U32(0);
    r.U32(0);
    r.U16(0);
    r.U16(0);
    r.U32(0);
    r.U32(1);
    r.U32(a.soundRate);
    r.U32(0);
    r.U32(DWORD(a.sound.size()));
    r.U32(DWORD(a.sound.size()));
    r.U32(0xFFFFFFFFu);
    r.U32(1);
    r.U16(0); r.U16(0); r.U16(0); r.U16(0);
    r.Close(strh);
    const std::size_t strf = r.Open("strf");
    r.U16(1);
    r.U16(1);
    r.U32(a.soundRate);
    r.U32(a.soundRate);
    r.U16(1);
    r.U16(8);
    r.Close(strf);
    r.Close(strl);
  }
  r.Close(hdrl);
  const std::size_t movi = r.Open("LIST", "movi");
  struct Index {
    const char* id;
    DWORD offset, size;
  };
  std::vector<Index> index;
  const auto chunk = [&](const char* id, const std::vector<BYTE>& data) {
    index.push_back(Index{id, DWORD(r.bytes.size() - (movi + 4)), DWORD(data.size())});
    const std::size_t c = r.Open(id);
    r.bytes.insert(r.bytes.end(), data.begin(), data.end());
    r.Close(c);
  };
  if (sound) chunk("01wb", a.sound);
  for (const auto& f : a.frames) {
    std::vector<BYTE> dib(std::size_t(stride) * a.height, 0);
    for (int y = 0; y < a.height; ++y) {
      std::memcpy(&dib[std::size_t(a.height - 1 - y) * stride], &f[std::size_t(y) * a.width], std::size_t(a.width));
    }
    chunk("00db", dib);
  }
  r.Close(movi);
  const std::size_t idx1 = r.Open("idx1");
  for (const Index& i : index) {
    r.Four(i.id);
    r.U32(0x10);
    r.U32(i.offset);
    r.U32(i.size);
  }
  r.Close(idx1);
  r.Close(riff);
  return r.bytes;
}

// A clip of `count` frames, each of one colour index (frame n: index 10 + n), the palette a
// ramp (index i: i, 255 - i, i / 2).
inline TestAvi SolidClip(int count, int width = 8, int height = 6) {
  TestAvi a;
  a.width = width;
  a.height = height;
  for (int i = 0; i < 256; ++i) a.palette[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i / 2)};
  for (int n = 0; n < count; ++n) a.frames.push_back(std::vector<BYTE>(std::size_t(width) * height, BYTE(10 + n)));
  return a;
}

}  // namespace platform::testing
