// The manager's lists of one kind's definitions, each in load order: formats, specs, options and
// monitor layouts. Each reads the groups of a table's records of its kind and finds the first
// definition of an id; the spec list also resolves a spec id to a concrete spec.
#pragma once
#include "models/base/KModelFormat.h"
#include "models/base/KModelOptions.h"
#include "models/base/KModelSpec.h"

#include <memory>
#include <string_view>
#include <vector>

class KModelFormatList {
 public:
  void Parse(const std::vector<std::string_view>& groups);
  // The first format of the id, or none.
  const KModelFormat* Find(LONG id) const;
  const std::vector<std::unique_ptr<KModelFormat>>& Items() const { return items_; }

 private:
  std::vector<std::unique_ptr<KModelFormat>> items_;
};

class KModelSpecList {
 public:
  // Range and set groups make their own specs; every other group a spec of the prototype's
  // class, which reads the kind's fields. Without a prototype those are not read.
  void Parse(const std::vector<std::string_view>& groups, const KModelSpec* prototype);
  // The first spec of the id, or none.
  const KModelSpec* Find(LONG id) const;
  // The concrete spec the id stands for, ranges and sets followed (each drawing anew) for at
  // most kMaxSpecChain steps; none for an id without a spec, a set without members, and a
  // chain that has not reached a concrete spec by then.
  const KModelSpec* Resolve(LONG id) const;
  const std::vector<std::unique_ptr<KModelSpec>>& Items() const { return items_; }

 private:
  std::vector<std::unique_ptr<KModelSpec>> items_;
};

class KModelOptionsList {
 public:
  // Each group an options object of the prototype's class; without a prototype none.
  void Parse(const std::vector<std::string_view>& groups, const KModelOptions* prototype);
  const KModelOptions* Find(LONG id) const;
  const std::vector<std::unique_ptr<KModelOptions>>& Items() const { return items_; }

 private:
  std::vector<std::unique_ptr<KModelOptions>> items_;
};

class KModelMonitorsList {
 public:
  void Parse(const std::vector<std::string_view>& groups);
  const MonitorLayout* Find(LONG id) const;
  const std::vector<MonitorLayout>& Items() const { return items_; }

 private:
  std::vector<MonitorLayout> items_;
};
