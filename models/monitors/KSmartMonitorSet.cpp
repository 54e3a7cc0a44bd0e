/*
 * Owns a list of monitors filled through Add and, on each Layout, moves them into the given column
 * or out of sight.
 */
#include "models/monitors/KSmartMonitorSet.h"

KSmartMonitorSet::~KSmartMonitorSet() { DeleteAll(); }

void KSmartMonitorSet::CreateMonitors(const std::vector<LONG>& layoutIds, const Maker& make) {
  for (LONG id : layoutIds) Add(make(id));
}

void KSmartMonitorSet::Layout(const XRect& column) {
  column_ = column;
  if (monitors_.empty()) return;
  LONG textLeft = monitors_.front()->GetRect().left;
  for (const auto& m : monitors_) textLeft = std::max(textLeft, m->GetRect().left);
  // Lefts of 40 and 25 in a column at 300 give 340; the pictures go to 300 and 315.
  const LONG columnX = column.left + textLeft;
  LONG y = 0;
  std::size_t i = 0;
  for (; i < monitors_.size(); ++i) {
    KSmartMonitor& m = *monitors_[i];
    const LONG h = m.GetSize().cy;
    if (y + h > column.Height()) break;
    m.MoveTo({columnX - m.GetRect().left, column.top + y});
    y += h;
  }
  // Hides all from the first misfit on, even a lower one that would fit.
  for (; i < monitors_.size(); ++i) monitors_[i]->MoveTo(KSmartMonitor::kOutOfSight);
}

void KSmartMonitorSet::DeleteAll() { monitors_.clear(); }

void KSmartMonitorSet::Add(std::unique_ptr<KSmartMonitor> monitor) {
  if (monitor) monitors_.push_back(std::move(monitor));
}
