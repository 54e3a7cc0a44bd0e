// The rich-text string of the program: single-byte characters on a lockable memory block, in
// which the byte 0xFF marks the place of an embedded object, with the list of references that
// tie each mark to its object (the embed list, absent while the text holds no object).
//
// Positions and counts are signed 32-bit; negative counts act as 0. The block always holds at
// least length + 1 bytes and the byte at index length is 0; it grows to exactly the size needed
// and shrinks only through SetCapacity. Copying a text copies its characters and shares its
// objects: each copied reference adds one to the object's count.
//
// Other code may reach the characters directly: lock the handle (GetHandle, an XLocker), read or
// write through GetBytes and respect the length and the terminator.
#pragma once
#include "framework/core/XPath.h"
#include "framework/core/XString.h"
#include "framework/resources/XMemBlock.h"
#include "platform/base/WinTypes.h"

#include <memory>

class EmbedList;
class EmbedRead;
class EmbedRef;

// The text that stands in for a text resource that no archive holds.
inline constexpr const char kMissingTextText[] = "Couldn't find text";

class CTextBuffer {
 public:
  // Empty; one character; a copy (characters and shared objects).
  CTextBuffer();
  explicit CTextBuffer(char c);
  CTextBuffer(const CTextBuffer& other);
  // The constructors from outside text take a markup reader (null: the current environment's,
  // else a base one) that runs over the new text when flag is 1 (see ReadEmbeds).
  CTextBuffer(const char* text, EmbedRead* reader = nullptr, int flag = 0);  // NOLINT: C strings convert
  // count bytes (a negative count means 0).
  CTextBuffer(const char* bytes, LONG count, EmbedRead* reader = nullptr, int flag = 0);
  CTextBuffer(const XString& text, EmbedRead* reader = nullptr, int flag = 0);  // NOLINT
  // The whole contents of a file (LoadTextFile with the path's folder and name).
  explicit CTextBuffer(const XFilePath& path, EmbedRead* reader = nullptr, int flag = 0);
  // A text resource (LoadTextResource).
  CTextBuffer(LONG resourceId, EmbedRead* reader, int flag);
  // Deletes the embed list (each reference releases its object), then releases the block.
  virtual ~CTextBuffer();

  // Runs the reader over this text (EmbedRead::ReadEmbeds); a null reader means the current
  // text environment's reader, and without one a base reader made for the call.
  void ReadEmbeds(EmbedRead* reader);
  // The text of resource id: its 'TEX ' resource when there is one, else its 'TEXT' resource,
  // else "Couldn't find text" (the reader is not run then). With flag 1 the reader runs over
  // it. Fetch and read errors pass on; the text has lost its objects by then.
  void LoadTextResource(LONG id, EmbedRead* reader, int flag);
  // The whole contents of the file `name` in `folder` (the application's folder when the name
  // has no folder of its own and none is given). File errors pass on (CFileException).
  void LoadTextFile(const XString& name, const XFolderPath* folder, EmbedRead* reader, int flag);

  // Characters and objects of the other text.
  void SetText(const CTextBuffer& other);
  // Characters start..start+count-1 of the other text and the objects there, moved down by
  // start. The range is cut to the other text.
  void SetTextRange(const CTextBuffer& other, LONG start, LONG count);

  CTextBuffer& operator=(const CTextBuffer& other);
  // The other forms replace the characters and drop every object.
  CTextBuffer& operator=(const char* text);
  CTextBuffer& operator=(char c);
  CTextBuffer& operator=(const XString& text);
  // Appends; only a text brings objects (moved up by the old length).
  CTextBuffer& operator+=(const CTextBuffer& other);
  CTextBuffer& operator+=(const char* text);
  CTextBuffer& operator+=(char c);
  CTextBuffer& operator+=(const XString& text);

  // No range check: callers stay inside the text.
  BYTE GetByte(LONG position) const { return Bytes()[position]; }
  signed char GetChar(LONG position) const { return static_cast<signed char>(Bytes()[position]); }
  // Releases an object whose mark stood there, then stores the byte (a 0xFF stored this way
  // makes no object).
  void SetChar(LONG position, char c);
  // Enlarges the block when needed and writes the terminator at the new length; the bytes
  // between an old and a longer new length are what the block held (callers write them
  // first). Objects at or beyond a shorter length are released. A negative length means 0.
  void SetLength(LONG length);
  // The block becomes n + 1 bytes: objects at n and beyond are released and a longer text is
  // cut to n characters.
  void SetCapacity(LONG n);
  // Replace, respectively extend, the characters; objects are untouched.
  void AssignBytes(const void* bytes, LONG count);
  void AppendBytes(const void* bytes, LONG count);
  // dest = characters start..start+count-1 (count cut to the end) with their objects moved
  // down by start; a start outside the text or a negative count gives an empty dest.
  void Extract(CTextBuffer& dest, LONG start, LONG count) const;

  // Comparison codes.
  static constexpr SHORT kLess = 0, kEqual = 1, kGreater = 2, kLongerWithPrefix = 5;
  // This text against the other from index 0 to the other's length, as signed characters;
  // with a case flag other than 1 the letters A-Z count as a-z. 0 less, 1 equal, 2 greater, 5
  // this text is longer and begins with the other.
  SHORT Compare(const CTextBuffer& other, int caseFlag) const;
  SHORT Compare(const char* other, int caseFlag) const;
  // Characters i..end-1 of this text against other[offset + k] for each index k: 1 when they
  // match, else 0 or 2 as Compare says. Characters outside either text read as 0.
  SHORT MatchAt(LONG i, const CTextBuffer& other, LONG offset, LONG end, int caseFlag) const;
  SHORT MatchAt(LONG i, const char* other, LONG offset, LONG end, int caseFlag) const;

  void Insert(const CTextBuffer& source, LONG position);
  void AppendRange(const CTextBuffer& source, LONG start, LONG count);
  // Characters start..start+count-1 of source inserted at `at` (at the end when at is beyond
  // it), their objects with them; later objects of this text move up. Nothing for an empty
  // source, a negative at or start, or a count below 1.
  void InsertRange(const CTextBuffer& source, LONG at, LONG start, LONG count);
  // count characters at `at` (cut to the end); their objects are released, later ones move
  // down.
  void Delete(LONG at, LONG count);
  // Releases the objects at start..start+count-1 (count cut to the end).
  void DropEmbeds(LONG start, LONG count);
  // Places the reference's object at the position: with replace 1 the mark there takes it (an
  // object already there is released), else a new 0xFF is inserted there. False, and nothing
  // changed, when the object is not ready.
  bool InsertEmbed(const EmbedRef& ref, LONG position, int replace);
  // The objects of source at start..start+count-1 placed here at their position + delta
  // (replace mode). Nothing when the range does not lie inside the source.
  void CopyEmbeds(const CTextBuffer& source, LONG start, LONG count, LONG delta);
  // The position of the n-th (from 1) reference, in list order, whose object's tag is `tag`
  // (any tag for -1); -1 when there is none.
  LONG GetEmbedPosition(LONG n, DWORD tag) const;
  // Both positions hold references to the same object.
  bool SameEmbedAt(const CTextBuffer& other, LONG here, LONG there) const;

  // The reference whose mark is at the position, or null.
  EmbedRef* FindEmbed(LONG position) const;
  EmbedList* GetEmbedList() const { return embeds_.get(); }
  LONG GetEmbedCount() const;

  LONG GetLength() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  // The characters and the terminator.
  const char* GetText() const { return reinterpret_cast<const char*>(Bytes()); }
  BYTE* GetBytes() { return handle_.GetData(); }
  const BYTE* Bytes() const { return handle_.GetData(); }
  XString ToString() const { return XString(GetText(), static_cast<size_t>(length_)); }
  XMemHandle& GetHandle() { return handle_; }
  LONG GetCapacity() const { return handle_.GetSize() - 1; }

 private:
  // The block holds at least length + 1 bytes.
  void MakeRoom(LONG length);
  // length_ = length and the terminator written there.
  void Terminate(LONG length);
  // Replaces the characters, dropping every object.
  void AssignPlain(const void* bytes, LONG count);
  void DeleteEmbedList();
  // Every reference at a position >= from moves by delta.
  void ShiftEmbeds(LONG from, LONG delta);
  // Releases the references at positions in [start, end).
  void ReleaseEmbedsIn(LONG start, LONG end);
  void RunReaderIf(EmbedRead* reader, int flag);
  SHORT CompareRange(LONG i, const BYTE* other, LONG otherLength, LONG offset, LONG end, int caseFlag,
                     bool prefix) const;

  XMemHandle handle_;
  LONG length_ = 0;
  std::unique_ptr<EmbedList> embeds_;
};

CTextBuffer operator+(const CTextBuffer& left, const CTextBuffer& right);
CTextBuffer operator+(const CTextBuffer& left, const char* right);
CTextBuffer operator+(const CTextBuffer& left, char right);
