// An edit control that refuses a set of characters: typed ones are dropped, and they are left
// out of text that arrives otherwise (pasted, set or replaced), so that the field never holds
// one.
#pragma once
#include "platform/dialogs/CControls.h"

#include <string>

class MaskedEdit : public CEdit {
 public:
  explicit MaskedEdit(std::string refused) : refused_(std::move(refused)) {}
  ~MaskedEdit() override;

  const std::string& Refused() const { return refused_; }
  // The text without the refused characters.
  std::string Filter(const std::string& text) const;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool IsRefused(UINT ch) const { return ch != 0 && ch < 256 && refused_.find(char(ch)) != std::string::npos; }

  std::string refused_;
};
