// Fillers of colour tables: one lives for one XColors construction and writes the table.
#pragma once
#include "platform/base/WinTypes.h"

#include <functional>
#include <memory>

class XColors;

class XColorsInitter {
 public:
  virtual ~XColorsInitter() = default;
  // The number of entries the source holds.
  virtual int GetCount() = 0;
  // Fills `table`.
  virtual void Init(XColors& table) = 0;
};

// Where XColors(id) finds the filler of a colour table by id: null when no source holds the
// id. Without an installed source, the colour-type registry (ColorsCreators) answers.
using XColorsInitterSource = std::function<std::unique_ptr<XColorsInitter>(LONG id)>;
void SetColorsInitterSource(XColorsInitterSource source);
std::unique_ptr<XColorsInitter> CreateColorsInitter(LONG id);
