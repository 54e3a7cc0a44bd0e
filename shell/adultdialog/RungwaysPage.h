// The Activity Settings page of the adult dialog (template 132): for the user chosen at its
// top (the store's current user while the sheet is open), one rungway bar per activity
// (Vertexia, Quizzara, Gizmoloft) with its topics dialog, and the user's two Rungways
// switches: "Remember Progress" (kept for the page; nothing else reads it) and "Allow Access"
// (whether the child may open the level dialog inside the activities). The levels are the
// user's rungway records, read and written here whatever the machine's gate says. "Apply
// These Settings to All Users" writes what the page shows into every user's settings.
#pragma once
#include "platform/dialogs/CControls.h"
#include "platform/dialogs/CPropertySheet.h"
#include "shell/adultdialog/CRungwayBar.h"
#include "widgets/kit/RungwayProgress.h"

#include <array>
#include <memory>
#include <string>

class UserComboBox : public CComboBox {
 public:
  ~UserComboBox() override;
  // The guest first, then every other user in the store's order; the current user selected.
  void Fill();
  std::string GetSelectedName() const;
};

class RungwaysPage : public CPropertyPage {
 public:
  static constexpr int kActivities = RungwayProgress::kActivities;

  explicit RungwaysPage(std::string signedIn);
  ~RungwaysPage() override;

  BOOL OnInitDialog() override;

  CRungwayBar& Bar(int activity) { return *bars_[std::size_t(activity)]; }
  const RungwayProgress& Record(int activity) const { return records_[std::size_t(activity)]; }
  UserComboBox& UserChoice() { return userChoice_; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void Load(CDataExchange* dx);
  void Save(CDataExchange* dx);
  // The records' places on the bars that exist.
  void ShowRecords();
  void OnUserChosen();
  void ApplyToAllUsers();
  void ShowTopics(int activity);

  std::array<std::unique_ptr<CRungwayBar>, kActivities> bars_;
  std::array<RungwayProgress, kActivities> records_;
  std::string signedIn_;
  UserComboBox userChoice_;
};
