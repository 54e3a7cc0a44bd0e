// The monitors of a placed model: made for the layout ids its options list, in that order, and
// stacked from the top of the format's monitor column without gaps, every value text starting
// at the same x whatever the widths of the label pictures. A monitor the column has no room for
// stays out of sight.
#pragma once
#include "framework/core/XRect.h"
#include "models/monitors/KSmartMonitor.h"

#include <functional>
#include <memory>
#include <vector>

class KSmartMonitorSet {
 public:
  // The monitor of a layout id, or none (an id without a layout record).
  using Maker = std::function<std::unique_ptr<KSmartMonitor>(LONG layoutId)>;

  KSmartMonitorSet() = default;
  ~KSmartMonitorSet();
  KSmartMonitorSet(const KSmartMonitorSet&) = delete;
  KSmartMonitorSet& operator=(const KSmartMonitorSet&) = delete;

  // One monitor for each id the maker gives one for, in order; ids it gives none for are
  // skipped.
  void CreateMonitors(const std::vector<LONG>& layoutIds, const Maker& make);
  // Stacks the monitors in the column (see above).
  void Layout(const XRect& column);
  void DeleteAll();
  // A monitor joins the set (none is not taken).
  void Add(std::unique_ptr<KSmartMonitor> monitor);

  const XRect& GetColumn() const { return column_; }
  std::size_t GetCount() const { return monitors_.size(); }
  KSmartMonitor& GetMonitor(std::size_t index) { return *monitors_[index]; }

 private:
  XRect column_;
  std::vector<std::unique_ptr<KSmartMonitor>> monitors_;
};
