// The named intrusive list of the rich-text classes. A link carries a name, an integer key and
// the pointer to the next link; the list keeps head, tail and count and deletes exactly the
// links that were appended as owned. The embed list of a text, the font list, the line
// descriptors of a text box and the focus list of editable boxes stand on it.
#pragma once
#include "widgets/text/CTextBuffer.h"

#include "platform/base/WinTypes.h"

class CLink {
 public:
  CLink() = default;
  virtual ~CLink() = default;
  CLink(const CLink&) = delete;
  CLink& operator=(const CLink&) = delete;

  const CTextBuffer& GetName() const { return name_; }
  CTextBuffer& Name() { return name_; }
  LONG GetKey() const { return key_; }
  void SetKey(LONG key) { key_ = key; }
  CLink* GetNext() const { return next_; }
  bool IsOwned() const { return owned_ != 0; }

 private:
  friend class CLinkList;
  CTextBuffer name_;
  LONG key_ = -1;
  CLink* next_ = nullptr;
  LONG owned_ = 0;
};

class CLinkList {
 public:
  CLinkList() = default;
  // Deletes the owned links.
  virtual ~CLinkList();
  CLinkList(const CLinkList&) = delete;
  CLinkList& operator=(const CLinkList&) = delete;

  // Deletes every owned link and leaves the list empty.
  void Clear();
  // The link becomes the tail; owned: the list deletes it on removal, clearing and
  // destruction. The link's next pointer is not touched.
  void Append(CLink* link, bool owned);
  // Unlinks the link and deletes it when it is owned. A link not in the list is left alone.
  void Remove(CLink* link);
  // Unlinks without deleting; answers whether the link was in the list.
  bool Unlink(CLink* link);
  CLink* Find(const CLink* link) const;
  // The first link with that key, else null.
  CLink* FindByKey(LONG key) const;
  // The link at a 0-based index, else null.
  CLink* GetAt(LONG index) const;

  CLink* GetHead() const { return head_; }
  CLink* GetTail() const { return tail_; }
  LONG GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

 private:
  CLink* head_ = nullptr;
  CLink* tail_ = nullptr;
  LONG count_ = 0;
};
