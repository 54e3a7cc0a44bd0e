// A fetcher over resources held in memory, for the tests of the resource manager and the
// references. It counts how often each resource's bytes are read.
#pragma once
#include "framework/resources/XResourceFetcher.h"
#include "platform/base/Exceptions.h"

#include <cstring>
#include <map>
#include <vector>

// Keeps resources in a map by type and id and hands out references that fetch their bytes through
// Copy, the same path Read takes. Copy looks the entry up each time, so removing an entry or
// turning on read failures also affects references already given out. A reference points back to
// its fetcher until DetachFromFetcher clears the pointer; from then on its reads throw
// CFileException.
class MemoryFetcher : public XResourceFetcher {
 public:
  explicit MemoryFetcher(XResType kind = 'Mem ') : XResourceFetcher(kind) {}

  void Add(XResType type, LONG id, std::vector<BYTE> data) { items_[{type, id}] = std::move(data); }
  // (type, id) is claimed by Has but gives no reference.
  void AddHollow(XResType type, LONG id) { hollow_[{type, id}] = true; }
  void Remove(XResType type, LONG id) { items_.erase({type, id}); }
  void FailReads(bool fail) { failReads_ = fail; }
  // The data count as being in the other byte order.
  void SetNeedsSwap(bool swap) { swap_ = swap; }
  bool NeedsSwap() const override { return swap_; }

  bool Has(XResType type, LONG id) override {
    return items_.count({type, id}) > 0 || hollow_.count({type, id}) > 0;
  }
  // Answers -1 when no bytes are stored under the key, which includes purely hollow ones; a stored
  // empty resource gives 0.
  LONG GetSize(XResType type, LONG id) override {
    auto it = items_.find({type, id});
    return it == items_.end() ? -1 : static_cast<LONG>(it->second.size());
  }
  void Read(XResType type, LONG id, BYTE* buffer) override { Copy(type, id, buffer); }
  XResourceRef* NewRef(XResType type, LONG id) override {
    // Hollow keys are tested first, so a key added both ways gives null, while an unknown key
    // throws.
    if (hollow_.count({type, id})) return nullptr;
    if (!items_.count({type, id})) throw CResourceException();
    ++newRefs;
    return new Ref(this, type, id, GetSize(type, id));
  }

  int reads = 0;
  int newRefs = 0;

 private:
  class Ref : public XMemHandleResourceRef {
   public:
    Ref(MemoryFetcher* owner, XResType type, LONG id, LONG size)
        : owner_(owner), type_(type), id_(id) {
      dataSize_ = size;
    }
    void DetachFromFetcher() override { owner_ = nullptr; }
    // Asked of the fetcher at each call, so SetNeedsSwap also reaches existing references.
    bool NeedsSwap() const override { return owner_ && owner_->swap_; }

   protected:
    void ReadData(BYTE* buffer) override {
      if (!owner_) throw CFileException(CFileException::fileNotFound);
      owner_->Copy(type_, id_, buffer);
    }

   private:
    MemoryFetcher* owner_;
    XResType type_;
    LONG id_;
  };

  void Copy(XResType type, LONG id, BYTE* buffer) {
    if (failReads_) throw CFileException(CFileException::hardIO);
    auto it = items_.find({type, id});
    if (it == items_.end()) throw CResourceException();
    // Counted after both checks: failed and missing reads leave the number alone, an empty
    // resource still counts.
    ++reads;
    if (!it->second.empty()) std::memcpy(buffer, it->second.data(), it->second.size());
  }

  std::map<ZResCacheKey, std::vector<BYTE>> items_;
  std::map<ZResCacheKey, bool> hollow_;
  bool failReads_ = false;
  bool swap_ = false;
};
