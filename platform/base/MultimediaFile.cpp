/*
 * Walks RIFF chunks in a caller's buffer through a small cursor. mmioOpen makes the cursor,
 * mmioDescend reads a header and moves to its data, mmioRead and mmioSeek move within the whole
 * buffer, mmioAscend steps past a chunk using the record mmioDescend filled, and mmioClose frees
 * the cursor. The bytes are not copied, so the buffer must outlive the handle. The position stays
 * between 0 and the size, which the subtraction in mmioRead relies on.
 */
#include "platform/base/MultimediaFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

struct MMIOHandle {
  const BYTE* data = nullptr;
  DWORD size = 0;
  DWORD pos = 0;
};

namespace {

bool ReadDword(const MMIOHandle& m, DWORD at, DWORD& out) {
  // Comparing the remainder avoids at + 4, which could wrap near the top of a DWORD.
  if (at > m.size || m.size - at < 4) return false;
  const BYTE* p = m.data + at;
  out = DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
  return true;
}

bool HasForm(FOURCC id) { return id == FOURCC_RIFF || id == FOURCC_LIST; }

// Reads the header at `at` that must end by `end`. False when cut short or too large.
MMRESULT ReadHeader(const MMIOHandle& m, DWORD at, DWORD end, MMCKINFO& ck) {
  DWORD id = 0, size = 0;
  if (at > end || end - at < 8 || !ReadDword(m, at, id) || !ReadDword(m, at + 4, size)) return MMIOERR_CANNOTREAD;
  ck.ckid = id;
  ck.cksize = size;
  ck.fccType = 0;
  ck.dwDataOffset = at + 8;
  ck.dwFlags = 0;
  // The first test has shown that the 8 header bytes fit before end, so this subtraction cannot
  // wrap.
  if (size > end - ck.dwDataOffset) return MMIOERR_CANNOTREAD;
  if (HasForm(id)) {
    if (size < 4 || !ReadDword(m, ck.dwDataOffset, ck.fccType)) return MMIOERR_CANNOTREAD;
  }
  return MMSYSERR_NOERROR;
}

// The offset after the chunk with its pad byte (when the chunk's size is odd and the pad fits).
DWORD AfterChunk(const MMCKINFO& ck, DWORD end) {
  // Data at 20 with size 5 end at 25, and the next header is at 26 if end lies beyond 25.
  DWORD after = ck.dwDataOffset + ck.cksize;
  if ((ck.cksize & 1) && after < end) ++after;
  return after;
}

}  // namespace

HMMIO mmioOpen(LPSTR fileName, MMIOINFO* info, DWORD flags) {
  if (!info) return nullptr;
  info->wErrorRet = MMSYSERR_NOERROR;
  if (fileName != nullptr || info->fccIOProc != FOURCC_MEM || info->pIOProc != nullptr) {
    info->wErrorRet = MMIOERR_CANNOTOPEN;
    return nullptr;
  }
  if (flags & (MMIO_WRITE | MMIO_READWRITE)) {
    info->wErrorRet = MMIOERR_CANNOTWRITE;
    return nullptr;
  }
  if (info->pchBuffer == nullptr || info->cchBuffer <= 0) {
    info->wErrorRet = MMSYSERR_INVALPARAM;
    return nullptr;
  }
  auto* m = new MMIOHandle;
  m->data = reinterpret_cast<const BYTE*>(info->pchBuffer);
  m->size = DWORD(info->cchBuffer);
  info->hmmio = m;
  return m;
}

MMRESULT mmioClose(HMMIO mmio, UINT) {
  if (!mmio) return MMSYSERR_INVALHANDLE;
  delete mmio;  // handles are made only by mmioOpen
  return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO mmio, char* buffer, LONG count) {
  if (!mmio || count < 0 || (count > 0 && !buffer)) return -1;
  const DWORD n = std::min<DWORD>(DWORD(count), mmio->size - mmio->pos);
  if (n) std::memcpy(buffer, mmio->data + mmio->pos, n);
  mmio->pos += n;
  return LONG(n);
}

LONG mmioSeek(HMMIO mmio, LONG offset, int origin) {
  if (!mmio) return -1;
  // 64 bits wide, so that adding the offset cannot overflow before the range test.
  std::int64_t base = 0;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = mmio->pos; break;
    case SEEK_END: base = mmio->size; break;
    default: return -1;
  }
  const std::int64_t to = base + offset;
  if (to < 0 || to > std::int64_t(mmio->size)) return -1;
  mmio->pos = DWORD(to);
  return LONG(to);
}

MMRESULT mmioDescend(HMMIO mmio, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
  if (!mmio || !chunk) return MMSYSERR_INVALPARAM;
  DWORD end = mmio->size;
  if (parent) {
    end = parent->dwDataOffset + parent->cksize;
    // The second test catches a sum that wrapped round.
    if (end > mmio->size || end < parent->dwDataOffset) return MMIOERR_CANNOTREAD;
  }
  // MMIO_FINDRIFF wins over MMIO_FINDLIST, and with either the caller's ckid is ignored.
  const FOURCC wantId = flags & MMIO_FINDRIFF ? FOURCC_RIFF : flags & MMIO_FINDLIST ? FOURCC_LIST : chunk->ckid;
  const bool find = (flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST)) != 0;
  const bool wantType = flags & (MMIO_FINDRIFF | MMIO_FINDLIST);
  const FOURCC type = chunk->fccType;
  DWORD at = mmio->pos;
  while (true) {
    // Only a search ends this way; a plain descend at the end fails in ReadHeader with
    // MMIOERR_CANNOTREAD.
    if (find && at >= end) return MMIOERR_CHUNKNOTFOUND;
    MMCKINFO ck;
    if (const MMRESULT r = ReadHeader(*mmio, at, end, ck); r != MMSYSERR_NOERROR) return r;
    if (!find || (ck.ckid == wantId && (!wantType || ck.fccType == type))) {
      *chunk = ck;
      // The data of a form chunk begin after its type.
      mmio->pos = ck.dwDataOffset + (HasForm(ck.ckid) ? 4 : 0);
      return MMSYSERR_NOERROR;
    }
    // Moves on by at least the 8 header bytes, so the loop ends. Until a match, the caller's
    // record and the position stay as they were.
    at = AfterChunk(ck, end);
  }
}

MMRESULT mmioAscend(HMMIO mmio, MMCKINFO* chunk, UINT) {
  if (!mmio || !chunk) return MMSYSERR_INVALPARAM;
  const DWORD after = chunk->dwDataOffset + chunk->cksize;
  if (after < chunk->dwDataOffset || after > mmio->size) return MMIOERR_CANNOTSEEK;
  // The pad byte is bounded by the buffer here, since no parent is passed.
  mmio->pos = AfterChunk(*chunk, mmio->size);
  return MMSYSERR_NOERROR;
}
