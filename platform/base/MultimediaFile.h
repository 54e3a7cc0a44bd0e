// The multimedia file functions over a block of memory (the 'MEM ' I/O procedure): open a
// buffer, descend into RIFF chunks, read and seek within them, ascend, close. No file name is
// ever opened. Every chunk the descent finds is checked against the chunk it lies in (or the
// buffer): a chunk whose size claims more bytes than are there is refused with
// MMIOERR_CANNOTREAD, so that no reader is ever pointed past its data.
#pragma once
#include "platform/base/Mmsystem.h"

struct MMIOHandle;
using HMMIO = MMIOHandle*;

// Open flags (only reading is offered).
constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
// Descend flags.
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
// Chunk flags.
constexpr DWORD MMIO_DIRTY = 0x10000000;

struct MMIOINFO {
  DWORD dwFlags = 0;
  FOURCC fccIOProc = 0;       // FOURCC_MEM
  void* pIOProc = nullptr;    // installable procedures are not offered: must be null
  UINT wErrorRet = 0;         // why mmioOpen failed
  HANDLE htask = nullptr;
  LONG cchBuffer = 0;         // the memory's size
  char* pchBuffer = nullptr;  // the memory
  char* pchNext = nullptr;
  char* pchEndRead = nullptr;
  char* pchEndWrite = nullptr;
  LONG lBufOffset = 0;
  LONG lDiskOffset = 0;
  DWORD adwInfo[3] = {};
  DWORD dwReserved1 = 0, dwReserved2 = 0;
  HMMIO hmmio = nullptr;
};

struct MMCKINFO {
  FOURCC ckid = 0;          // the chunk's id
  DWORD cksize = 0;         // the bytes of its data
  FOURCC fccType = 0;       // the form or list type of a RIFF or LIST chunk
  DWORD dwDataOffset = 0;   // where its data begin
  DWORD dwFlags = 0;
};

// Opens the memory that `info` names (fccIOProc FOURCC_MEM, pchBuffer, cchBuffer > 0) for
// reading; a file name, another procedure, writing or a missing buffer fail with null and the
// reason in info->wErrorRet (MMIOERR_CANNOTOPEN, MMIOERR_CANNOTWRITE, MMSYSERR_INVALPARAM).
HMMIO mmioOpen(LPSTR fileName, MMIOINFO* info, DWORD flags);
MMRESULT mmioClose(HMMIO mmio, UINT flags);
// Copies up to `count` bytes from the position; answers the bytes read (0 at the end), -1 on a
// bad handle or count.
LONG mmioRead(HMMIO mmio, char* buffer, LONG count);
// SEEK_SET, SEEK_CUR or SEEK_END; answers the new position, -1 when it would leave the memory.
LONG mmioSeek(HMMIO mmio, LONG offset, int origin);
// Reads the chunk header at the position into `chunk` and positions at its data. With
// MMIO_FINDCHUNK, MMIO_FINDRIFF or MMIO_FINDLIST it skips chunks until one with chunk->ckid
// (and for RIFF and LIST chunks chunk->fccType) is found, within `parent` when given.
// MMIOERR_CHUNKNOTFOUND when the end is reached first; MMIOERR_CANNOTREAD when a header is cut
// short or a chunk's size reaches past its parent or the memory.
MMRESULT mmioDescend(HMMIO mmio, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags);
// Positions after the chunk (and its pad byte, when the chunk's size is odd and one is there).
MMRESULT mmioAscend(HMMIO mmio, MMCKINFO* chunk, UINT flags);
