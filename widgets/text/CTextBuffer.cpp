/*
 * Holds a text as bytes in a resizable block, with a zero byte after the last one, and a list of
 * embedded objects keyed by position. An object's place in the text is a 0xFF byte, so bytes and
 * keys have to move together. Plain assignments go through AssignPlain, which drops the objects;
 * copies then bring the source's objects over with CopyEmbeds. InsertRange and Delete shift the
 * keys behind the change. The list is made when the first object is inserted.
 */
#include "widgets/text/CTextBuffer.h"

#include "framework/core/XFile.h"
#include "framework/display/XApplication.h"
#include "framework/resources/XResource.h"
#include "framework/resources/XResourceManager.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/EmbedObj.h"
#include "widgets/text/EmbedRead.h"
#include "widgets/text/FourCharCode.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr XResType kTexType = MakeFourCharCode('T', 'E', 'X', ' ');
constexpr XResType kTextType = MakeFourCharCode('T', 'E', 'X', 'T');

LONG StrLength(const char* text) { return text != nullptr ? static_cast<LONG>(std::strlen(text)) : 0; }

// A flag of 1 keeps the case; otherwise A to Z are folded and other bytes stay as they are.
signed char FoldCase(signed char c, int caseFlag) {
  if (caseFlag != 1 && c >= 'A' && c <= 'Z') return static_cast<signed char>(c - 'A' + 'a');
  return c;
}

// The byte at index, 0 outside [0, length].
BYTE ByteAt(const BYTE* bytes, LONG length, LONG index) {
  // Positions past the end read as 0, so a shorter text compares as if zeros followed it. A null
  // text comes with length 0 and is not touched.
  return index >= 0 && index < length ? bytes[index] : 0;
}

}  // namespace

CTextBuffer::CTextBuffer() : handle_(1, true) {}

CTextBuffer::CTextBuffer(char c) : handle_(2, true) {
  GetBytes()[0] = static_cast<BYTE>(c);
  Terminate(1);
}

CTextBuffer::CTextBuffer(const CTextBuffer& other) : handle_(other.length_ + 1, false) {
  SetText(other);
}

CTextBuffer::CTextBuffer(const char* text, EmbedRead* reader, int flag) : handle_(1, true) {
  AssignPlain(text, StrLength(text));
  RunReaderIf(reader, flag);
}

CTextBuffer::CTextBuffer(const char* bytes, LONG count, EmbedRead* reader, int flag) : handle_(1, true) {
  AssignPlain(bytes, bytes != nullptr ? count : 0);
  RunReaderIf(reader, flag);
}

CTextBuffer::CTextBuffer(const XString& text, EmbedRead* reader, int flag) : handle_(1, true) {
  AssignPlain(text.data(), static_cast<LONG>(text.size()));
  RunReaderIf(reader, flag);
}

// A bare name is looked for in the application's folder, a name with a slash or backslash in the
// folder it gives.
CTextBuffer::CTextBuffer(const XFilePath& path, EmbedRead* reader, int flag) : handle_(1, true) {
  const XString& text = path.Text();
  if (text.find('\\') == XString::npos && text.find('/') == XString::npos) {
    LoadTextFile(text, nullptr, reader, flag);
  } else {
    const XFolderPath folder = path.GetFolder();
    LoadTextFile(path.GetName(), &folder, reader, flag);
  }
}

CTextBuffer::CTextBuffer(LONG resourceId, EmbedRead* reader, int flag) : handle_(1, true) {
  LoadTextResource(resourceId, reader, flag);
}

CTextBuffer::~CTextBuffer() = default;

// The block only grows here and keeps one byte more than the length for the closing zero: a length
// of 5 needs 6. Pointers into the block must be fetched again afterwards.
void CTextBuffer::MakeRoom(LONG length) {
  if (handle_.GetSize() - 1 < length) handle_.Resize(length + 1, false);
}

// Room for length + 1 bytes must be there already.
void CTextBuffer::Terminate(LONG length) {
  length_ = length;
  GetBytes()[length] = 0;
}

void CTextBuffer::DeleteEmbedList() { embeds_.reset(); }

// The common end of the plain assignments: a negative count gives an empty text, and the old
// objects go, since their marks are overwritten.
void CTextBuffer::AssignPlain(const void* bytes, LONG count) {
  count = std::max<LONG>(count, 0);
  DeleteEmbedList();
  if (count > 0 && bytes >= Bytes() && bytes < Bytes() + handle_.GetSize()) {
    // Part of this very text: copy it out before the block may move.
    std::vector<BYTE> copy(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + count);
    MakeRoom(count);
    std::memcpy(GetBytes(), copy.data(), copy.size());
  } else {
    MakeRoom(count);
    if (count > 0) std::memcpy(GetBytes(), bytes, static_cast<size_t>(count));
  }
  Terminate(count);
}

void CTextBuffer::RunReaderIf(EmbedRead* reader, int flag) {
  if (flag == 1) ReadEmbeds(reader);
}

// The given reader comes first, then the environment's, and without either a plain EmbedRead does
// the work.
void CTextBuffer::ReadEmbeds(EmbedRead* reader) {
  if (reader == nullptr) {
    if (CTextEnvironment* env = GetCurrentTextEnvironment()) reader = env->GetReader();
  }
  if (reader != nullptr) {
    reader->ReadEmbeds(*this);
    return;
  }
  EmbedRead base;
  base.ReadEmbeds(*this);
}

// The first type is preferred when both have the id. Without either, a fixed message becomes the
// text and no reader runs on it.
void CTextBuffer::LoadTextResource(LONG id, EmbedRead* reader, int flag) {
  DeleteEmbedList();
  XResType type;
  if (ResourceExists(kTexType, id)) {
    type = kTexType;
  } else if (ResourceExists(kTextType, id)) {
    type = kTextType;
  } else {
    AssignPlain(kMissingTextText, StrLength(kMissingTextText));
    return;
  }
  XResource resource(type, id);
  {
    // The bytes are copied while the resource is locked; the lock ends with this block, before the
    // reader runs.
    XLocker lock(resource);
    AssignPlain(resource.GetData(), resource.GetSize());
  }
  RunReaderIf(reader, flag);
}

void CTextBuffer::LoadTextFile(const XString& name, const XFolderPath* folder, EmbedRead* reader, int flag) {
  XFolderPath where;
  if (folder != nullptr) {
    where = *folder;
  } else if (XApplication* app = GetApplication()) {
    where = app->GetAppFolder();
  }
  XFile file(where, name);
  file.Open(XFile::kModeRead);
  // A length of 0 or less gives an empty text.
  const LONG size = file.GetLength();
  std::vector<BYTE> bytes(static_cast<size_t>(std::max<LONG>(size, 0)));
  if (size > 0) file.Read(bytes.data(), size);
  file.Close();
  AssignPlain(bytes.data(), static_cast<LONG>(bytes.size()));
  RunReaderIf(reader, flag);
}

void CTextBuffer::SetText(const CTextBuffer& other) {
  // AssignPlain would delete the very objects that CopyEmbeds is to copy, so a text assigned to
  // itself stays as it is.
  if (&other == this) return;
  AssignPlain(other.Bytes(), other.length_);
  CopyEmbeds(other, 0, other.length_, 0);
}

// A range of the text itself goes through a copy, because AssignPlain drops the objects before
// CopyEmbeds reads them. Keys move by -start: with start 5, an object at 6 ends up at 1.
void CTextBuffer::SetTextRange(const CTextBuffer& other, LONG start, LONG count) {
  if (&other == this) {
    const CTextBuffer copy(other);
    SetTextRange(copy, start, count);
    return;
  }
  start = std::clamp<LONG>(start, 0, other.length_);
  count = std::clamp<LONG>(count, 0, other.length_ - start);
  AssignPlain(other.Bytes() + start, count);
  CopyEmbeds(other, start, count, -start);
}

CTextBuffer& CTextBuffer::operator=(const CTextBuffer& other) {
  SetText(other);
  return *this;
}

CTextBuffer& CTextBuffer::operator=(const char* text) {
  AssignPlain(text, StrLength(text));
  return *this;
}

CTextBuffer& CTextBuffer::operator=(char c) {
  AssignPlain(&c, 1);
  return *this;
}

CTextBuffer& CTextBuffer::operator=(const XString& text) {
  AssignPlain(text.data(), static_cast<LONG>(text.size()));
  return *this;
}

CTextBuffer& CTextBuffer::operator+=(const CTextBuffer& other) {
  AppendRange(other, 0, other.length_);
  return *this;
}

CTextBuffer& CTextBuffer::operator+=(const char* text) {
  AppendBytes(text, StrLength(text));
  return *this;
}

CTextBuffer& CTextBuffer::operator+=(char c) {
  AppendBytes(&c, 1);
  return *this;
}

CTextBuffer& CTextBuffer::operator+=(const XString& text) {
  AppendBytes(text.data(), static_cast<LONG>(text.size()));
  return *this;
}

CTextBuffer operator+(const CTextBuffer& left, const CTextBuffer& right) {
  CTextBuffer result(left);
  result += right;
  return result;
}

CTextBuffer operator+(const CTextBuffer& left, const char* right) {
  CTextBuffer result(left);
  result += right;
  return result;
}

CTextBuffer operator+(const CTextBuffer& left, char right) {
  CTextBuffer result(left);
  result += right;
  return result;
}

// The object goes before its mark is overwritten, or its key would point at an ordinary character.
// The position is used as given and must lie inside the text.
void CTextBuffer::SetChar(LONG position, char c) {
  ReleaseEmbedsIn(position, position + 1);
  GetBytes()[position] = static_cast<BYTE>(c);
}

// Shortening releases the objects behind the new end. When the text grows, only the closing zero
// is written, and the bytes before it are the caller's to fill.
void CTextBuffer::SetLength(LONG length) {
  length = std::max<LONG>(length, 0);
  if (length == length_) return;
  if (length < length_) ReleaseEmbedsIn(length, length_);
  MakeRoom(length);
  Terminate(length);
}

// Unlike MakeRoom this can also shrink the block. A capacity of 3 for a text of 5 releases objects
// at 3 and 4 and cuts the length to 3.
void CTextBuffer::SetCapacity(LONG n) {
  n = std::max<LONG>(n, 0);
  if (handle_.GetSize() == n + 1) return;
  ReleaseEmbedsIn(n, std::max(length_, n) + 1);
  handle_.Resize(n + 1, false);
  Terminate(std::min(length_, n));
}

void CTextBuffer::AssignBytes(const void* bytes, LONG count) {
  count = bytes != nullptr ? std::max<LONG>(count, 0) : 0;
  std::vector<BYTE> copy(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + count);
  MakeRoom(count);
  if (count > 0) std::memcpy(GetBytes(), copy.data(), copy.size());
  Terminate(count);
}

void CTextBuffer::AppendBytes(const void* bytes, LONG count) {
  if (bytes == nullptr || count < 1) return;
  // The bytes may be part of this text, and MakeRoom may move the block, so they are copied first.
  std::vector<BYTE> copy(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + count);
  const LONG old = length_;
  MakeRoom(old + count);
  std::memcpy(GetBytes() + old, copy.data(), copy.size());
  Terminate(old + count);
}

// A start outside the text or a negative count empties dest; a count that runs too far is cut at
// the end.
void CTextBuffer::Extract(CTextBuffer& dest, LONG start, LONG count) const {
  if (start < 0 || start > length_ || count < 0) {
    dest.AssignPlain(nullptr, 0);
    return;
  }
  dest.SetTextRange(*this, start, std::min(count, length_ - start));
}

// Position k here is compared with offset + k in the other text, so offset is the distance between
// the two, not a start. With i 3, offset -3 and end 5, bytes 3 and 4 meet bytes 0 and 1. When all
// agree, a longer text is equal only if prefix is set: "abc" against "ab" gives kLongerWithPrefix,
// while "ab" against "abc" gives kLess.
SHORT CTextBuffer::CompareRange(LONG i, const BYTE* other, LONG otherLength, LONG offset, LONG end, int caseFlag,
                                bool prefix) const {
  for (LONG k = i; k < end; ++k) {
    // Bytes are compared as signed, so those from 128 up sort before the plain letters.
    const signed char mine = FoldCase(static_cast<signed char>(ByteAt(Bytes(), length_, k)), caseFlag);
    const signed char theirs = FoldCase(static_cast<signed char>(ByteAt(other, otherLength, offset + k)), caseFlag);
    if (mine != theirs) return mine > theirs ? kGreater : kLess;
  }
  return length_ == end || prefix ? kEqual : kLongerWithPrefix;
}

SHORT CTextBuffer::Compare(const CTextBuffer& other, int caseFlag) const {
  return CompareRange(0, other.Bytes(), other.length_, 0, other.length_, caseFlag, false);
}

SHORT CTextBuffer::Compare(const char* other, int caseFlag) const {
  const LONG n = StrLength(other);
  return CompareRange(0, reinterpret_cast<const BYTE*>(other), n, 0, n, caseFlag, false);
}

SHORT CTextBuffer::MatchAt(LONG i, const CTextBuffer& other, LONG offset, LONG end, int caseFlag) const {
  return CompareRange(i, other.Bytes(), other.length_, offset, end, caseFlag, true);
}

SHORT CTextBuffer::MatchAt(LONG i, const char* other, LONG offset, LONG end, int caseFlag) const {
  return CompareRange(i, reinterpret_cast<const BYTE*>(other), StrLength(other), offset, end, caseFlag, true);
}

void CTextBuffer::Insert(const CTextBuffer& source, LONG position) {
  InsertRange(source, position, 0, source.length_);
}

void CTextBuffer::AppendRange(const CTextBuffer& source, LONG start, LONG count) {
  InsertRange(source, length_, start, count);
}

// A position past the end appends, and a count past the source's end is cut. Inserting a text into
// itself works from a copy, since the bytes would move while they are read.
void CTextBuffer::InsertRange(const CTextBuffer& source, LONG at, LONG start, LONG count) {
  if (source.length_ == 0 || at < 0 || start < 0 || count < 1) return;
  if (&source == this) {
    const CTextBuffer copy(source);
    InsertRange(copy, at, start, count);
    return;
  }
  if (start >= source.length_) return;
  count = std::min(count, source.length_ - start);
  const LONG old = length_;
  const LONG where = std::min(at, old);
  // Keys at or behind the insertion point move up by count; at the end of the text there are none
  // to move.
  if (where < old) ShiftEmbeds(where, count);
  MakeRoom(old + count);
  BYTE* bytes = GetBytes();
  std::memmove(bytes + where + count, bytes + where, static_cast<size_t>(old - where));
  std::memcpy(bytes + where, source.Bytes() + start, static_cast<size_t>(count));
  Terminate(old + count);
  // This comes last because InsertEmbed accepts only positions inside the new length. With start 2
  // and where 10, an object at 3 in the source lands at 11.
  CopyEmbeds(source, start, count, where - start);
}

void CTextBuffer::Delete(LONG at, LONG count) {
  if (count < 1 || at < 0 || at >= length_) return;
  count = std::min(count, length_ - at);
  // Releasing must come before shifting. When 2 bytes are deleted at 4, the objects at 4 and 5 go
  // and one at 6 moves to 4; shifted first, it would be released as well.
  ReleaseEmbedsIn(at, at + count);
  ShiftEmbeds(at + count, -count);
  BYTE* bytes = GetBytes();
  std::memmove(bytes + at, bytes + at + count, static_cast<size_t>(length_ - at - count));
  Terminate(length_ - count);
}

// Only the objects go; their mark bytes stay in the text.
void CTextBuffer::DropEmbeds(LONG start, LONG count) {
  if (!embeds_ || start > length_ || count < 1) return;
  count = std::min(count, length_ - start);
  ReleaseEmbedsIn(start, start + count);
}

// Changes keys only; the caller moves the bytes to match.
void CTextBuffer::ShiftEmbeds(LONG from, LONG delta) {
  if (!embeds_) return;
  for (EmbedRef* ref = embeds_->GetFirst(); ref != nullptr; ref = EmbedList::Next(ref))
    if (ref->GetKey() >= from) ref->SetKey(ref->GetKey() + delta);
}

void CTextBuffer::ReleaseEmbedsIn(LONG start, LONG end) {
  if (!embeds_) return;
  for (EmbedRef* ref = embeds_->GetFirst(); ref != nullptr;) {
    // The next entry is fetched first, because ref must not be used once it is removed.
    EmbedRef* next = EmbedList::Next(ref);
    if (ref->GetKey() >= start && ref->GetKey() < end) embeds_->Remove(ref);
    ref = next;
  }
}

// With replace 1 the byte at position becomes the mark, so the position must lie inside the text;
// otherwise a new mark is inserted and later keys move up. An object that is not ready is refused.
bool CTextBuffer::InsertEmbed(const EmbedRef& ref, LONG position, int replace) {
  if (ref.GetObject() == nullptr || !ref.GetObject()->IsReady()) return false;
  if (position < 0) return false;
  if (!embeds_) embeds_ = std::make_unique<EmbedList>();
  // The copy is made before anything is released, as ref may belong to this very text.
  auto copy = std::make_unique<EmbedRef>(ref);
  if (replace == 1) {
    if (position >= length_) return false;
    if (GetByte(position) == 0xFF) ReleaseEmbedsIn(position, position + 1);
    GetBytes()[position] = 0xFF;
  } else {
    position = std::min(position, length_);
    InsertRange(CTextBuffer('\xFF'), position, 0, 1);
  }
  copy->SetKey(position);
  // From here on the list holds the copy; until then an early return frees it.
  embeds_->Append(copy.release(), true);
  return true;
}

// The marks must already stand in this text, since objects are set on existing bytes. A range not
// wholly inside the source copies nothing.
void CTextBuffer::CopyEmbeds(const CTextBuffer& source, LONG start, LONG count, LONG delta) {
  if (!source.embeds_ || start < 0 || start > source.length_ || count < 0 || start + count > source.length_) return;
  if (&source == this) {
    const CTextBuffer copy(source);
    CopyEmbeds(copy, start, count, delta);
    return;
  }
  for (EmbedRef* ref = source.embeds_->GetFirst(); ref != nullptr; ref = EmbedList::Next(ref)) {
    const LONG p = ref->GetKey();
    if (p >= start && p < start + count) InsertEmbed(*ref, p + delta, 1);
  }
}

// Counts from 1 in list order, and a tag of 0xFFFFFFFF matches each object. The answer is -1 when
// there are fewer than n matches.
LONG CTextBuffer::GetEmbedPosition(LONG n, DWORD tag) const {
  if (n < 1 || !embeds_) return -1;
  for (EmbedRef* ref = embeds_->GetFirst(); ref != nullptr; ref = EmbedList::Next(ref)) {
    if (tag != 0xFFFFFFFFu && ref->GetObject()->GetTag() != tag) continue;
    if (--n == 0) return ref->GetKey();
  }
  return -1;
}

// Two positions without objects do not count as the same.
bool CTextBuffer::SameEmbedAt(const CTextBuffer& other, LONG here, LONG there) const {
  const EmbedRef* mine = FindEmbed(here);
  const EmbedRef* theirs = other.FindEmbed(there);
  return mine != nullptr && theirs != nullptr && mine->SharesObjectWith(*theirs);
}

EmbedRef* CTextBuffer::FindEmbed(LONG position) const { return embeds_ ? embeds_->FindAt(position) : nullptr; }

LONG CTextBuffer::GetEmbedCount() const { return embeds_ ? embeds_->GetCount() : 0; }
