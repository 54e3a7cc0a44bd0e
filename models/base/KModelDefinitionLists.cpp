/*
 * Turns the text groups of one kind into definition objects and looks them up by id. Parse
 * appends, so a later load adds to what is there, and a lookup scans from the front, so the
 * earliest definition of a repeated id wins. Specs and options of kind-specific classes are made
 * by a prototype, which must be supplied when their groups are parsed.
 */
#include "models/base/KModelDefinitionLists.h"

#include "widgets/text/CTextBuffer.h"

namespace {

template <class List>
auto FindFirst(const List& items, LONG id) -> decltype(items.front().get()) {
  for (const auto& item : items)
    if (item->GetId() == id) return item.get();
  return nullptr;
}

CTextBuffer GroupText(std::string_view group) { return CTextBuffer(group.data(), LONG(group.size())); }

}  // namespace

void KModelFormatList::Parse(const std::vector<std::string_view>& groups) {
  for (std::string_view g : groups) items_.push_back(std::make_unique<KModelFormat>(ReadFormatGroup(g)));
}

const KModelFormat* KModelFormatList::Find(LONG id) const { return FindFirst(items_, id); }

void KModelSpecList::Parse(const std::vector<std::string_view>& groups, const KModelSpec* prototype) {
  for (std::string_view g : groups) {
    const KSpecHead head = ReadSpecGroup(g);
    std::unique_ptr<KModelSpec> spec;
    if (head.form == KSpecForm::kRange) {
      spec = std::make_unique<KRangeSpec>(head.id, head.min, head.max);
    } else if (head.form == KSpecForm::kSet) {
      spec = std::make_unique<KSetSpec>(head.id, head.members);
    } else if (prototype != nullptr) {
      // The prototype supplies only the class. The id comes from the head already read, and Parse
      // starts at fieldsAt, behind that head.
      spec = prototype->NewSpec();
      if (!spec) continue;
      spec->SetId(head.id);
      const CTextBuffer text = GroupText(g);
      LONG at = LONG(head.fieldsAt);
      spec->Parse(text, at);
    }
    if (spec) items_.push_back(std::move(spec));
  }
}

const KModelSpec* KModelSpecList::Find(LONG id) const { return FindFirst(items_, id); }

const KModelSpec* KModelSpecList::Resolve(LONG id) const {
  // This allows kMaxSpecChain + 1 lookups, so the last permitted choice can still land on a
  // concrete spec. A set whose only member is itself runs out of steps and gives null instead of
  // looping forever.
  for (int step = 0; step <= kMaxSpecChain; ++step) {
    const KModelSpec* spec = Find(id);
    if (spec == nullptr) return nullptr;
    if (!spec->IsChoice()) return spec;
    const std::optional<LONG> next = spec->Choose();
    if (!next) return nullptr;
    id = *next;
  }
  return nullptr;
}

void KModelOptionsList::Parse(const std::vector<std::string_view>& groups, const KModelOptions* prototype) {
  if (prototype == nullptr) return;
  for (std::string_view g : groups) {
    std::unique_ptr<KModelOptions> options = prototype->NewOptions();
    if (!options) continue;
    const CTextBuffer text = GroupText(g);
    LONG at = 0;
    options->Parse(text, at);
    items_.push_back(std::move(options));
  }
}

const KModelOptions* KModelOptionsList::Find(LONG id) const { return FindFirst(items_, id); }

void KModelMonitorsList::Parse(const std::vector<std::string_view>& groups) {
  for (std::string_view g : groups) items_.push_back(ReadLayoutGroup(g));
}

const MonitorLayout* KModelMonitorsList::Find(LONG id) const {
  for (const MonitorLayout& l : items_)
    if (l.id == id) return &l;
  return nullptr;
}
