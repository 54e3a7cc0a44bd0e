/*
 * Shows and edits the activity levels and the two switches of the store's current user. Choosing
 * another name saves the page for the old user, changes the current user and loads again, so the
 * order of these steps decides whose settings are written. The records hold the levels between
 * exchanges, while the bars hold what is shown; ShowRecords copies one to the other and Save reads
 * the bars back. A topics dialog moves its bar directly, so its choice reaches the settings with
 * the next Save.
 */
#include "shell/adultdialog/RungwaysPage.h"

#include "framework/settings/XPrefs.h"
#include "platform/base/Exceptions.h"
#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/users/SUserList.h"
#include "shell/adultdialog/TopicsDialog.h"

namespace {

// This table and the next are indexed by activity and must keep the same order as the records.
constexpr int kBarControls[RungwaysPage::kActivities] = {adult_ids::kVertexiaBar, adult_ids::kQuizzaraBar,
                                                         adult_ids::kGizmoloftBar};
constexpr int kTopicButtons[RungwaysPage::kActivities] = {adult_ids::kVertexiaTopics, adult_ids::kQuizzaraTopics,
                                                          adult_ids::kGizmoloftTopics};

}  // namespace

// ----- UserComboBox -----------------------------------------------------------------------------

UserComboBox::~UserComboBox() {
  // The combo box window belongs to the dialog; it must stop sending messages to this object
  // before the object is gone.
  if (m_hWnd) UnsubclassWindow();
}

void UserComboBox::Fill() {
  ResetContent();
  const SUserList* users = GetUserList();
  if (users == nullptr) return;
  const std::string guest = users->GetGuestName();
  const std::string current = users->IsCurrentUserValid() ? std::string(users->GetCurrentUserName()) : std::string();
  InsertString(-1, guest);
  // When no row matches the current user, -1 leaves the box without a selection.
  int selected = current == guest ? 0 : -1;
  for (LONG i = 0; i < users->GetCount(); ++i) {
    const std::string name = users->GetUser(i).name;
    // The guest already has row 0, so a list entry of that name would stand twice.
    if (name == guest) continue;
    const int index = InsertString(-1, name);
    if (name == current) selected = index;
  }
  SetCurSel(selected);
}

std::string UserComboBox::GetSelectedName() const {
  const int index = GetCurSel();
  return index < 0 ? std::string() : GetLBText(index);
}

// ----- RungwaysPage -----------------------------------------------------------------------------

RungwaysPage::RungwaysPage(std::string signedIn)
    : CPropertyPage(adult_ids::kRungwaysTemplate),
      records_{RungwayProgress(0, true, false), RungwayProgress(1, true, false), RungwayProgress(2, true, false)},
      signedIn_(std::move(signedIn)) {
  CRungwayBar::LoadSharedArt();
  for (int a = 0; a < kActivities; ++a) bars_[std::size_t(a)] = std::make_unique<CRungwayBar>(adult_ids::kBarPictures[a]);
}

RungwaysPage::~RungwaysPage() = default;

BOOL RungwaysPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();  // loads the data; the bars have no windows yet
  for (int a = 0; a < kActivities; ++a) {
    // Bar positions run from 1 and topics from 0, so topic 4 stands at position 5.
    Bar(a).Create(UINT(kBarControls[a]), this, RungwayProgress::TopicCount(a), 1);
  }
  // The load inside the base call skipped the bars, so the records are shown now.
  ShowRecords();
  return TRUE;
}

void RungwaysPage::DoDataExchange(CDataExchange* dx) {
  // The exchange runs many times, but the control may be subclassed only once.
  if (!userChoice_.m_hWnd) DDX_Control(dx, adult_ids::kUserChoice, userChoice_);
  // Without a valid current user there are no per-user settings to show or keep.
  try {
    if (dx->m_bSaveAndValidate) Save(dx);
    else Load(dx);
  } catch (const CException&) {
  }
}

void RungwaysPage::Load(CDataExchange* dx) {
  // Filled first, so the names appear even when reading the user's settings ends in an exception.
  userChoice_.Fill();
  XPrefs& user = GetUserPrefs();
  int remember = user.GetBool(rungway_ids::kSection, adult_ids::kRememberProgressKey, 1) ? 1 : 0;
  int access = user.GetBool(rungway_ids::kSection, rungway_ids::kAllowAccess, 1) ? 1 : 0;
  DDX_Check(dx, adult_ids::kRememberProgress, remember);
  DDX_Check(dx, adult_ids::kAllowChildAccess, access);
  for (RungwayProgress& record : records_) record.Load();
  ShowRecords();
}

void RungwaysPage::ShowRecords() {
  for (int a = 0; a < kActivities; ++a) {
    CRungwayBar& bar = Bar(a);
    if (!bar.m_hWnd) continue;
    const RungwayProgress& record = records_[std::size_t(a)];
    bar.SetPos(record.GetTopic() + 1, TRUE, FALSE);
    // The rung is set after the position, because moving a bar drops its rung fraction.
    bar.SetRung(record.GetSlide(), RungwayProgress::SlideCount(a, record.GetTopic()));
    bar.Invalidate(FALSE);
  }
}

void RungwaysPage::Save(CDataExchange* dx) {
  XPrefs& user = GetUserPrefs();
  for (int a = 0; a < kActivities; ++a) {
    CRungwayBar& bar = Bar(a);
    if (!bar.m_hWnd) continue;
    RungwayProgress& record = records_[std::size_t(a)];
    record.SetTopic(bar.GetPos() - 1);
    // A moved bar has no rung count, so its new topic starts at slide 0; an untouched bar leaves
    // the record's slide alone.
    if (bar.GetRungCount() == 0) record.SetSlide(0);  // moved since loading
  }
  int remember = 0, access = 0;
  DDX_Check(dx, adult_ids::kRememberProgress, remember);
  DDX_Check(dx, adult_ids::kAllowChildAccess, access);
  user.SetBool(rungway_ids::kSection, adult_ids::kRememberProgressKey, remember);
  user.SetBool(rungway_ids::kSection, rungway_ids::kAllowAccess, access);
  for (const RungwayProgress& record : records_) record.Save();
}

void RungwaysPage::OnUserChosen() {
  SUserList* users = GetUserList();
  const std::string chosen = userChoice_.GetSelectedName();
  if (users == nullptr || chosen.empty()) return;
  // Saving after the change of user would write the old user's levels into the new user's
  // settings.
  UpdateData(TRUE);  // the user shown so far keeps what the page shows
  users->SetCurrentUser(chosen);
  UpdateData(FALSE);
}

void RungwaysPage::ApplyToAllUsers() {
  SUserList* users = GetUserList();
  CDialog confirm(adult_ids::kApplyConfirmTemplate, this);
  // Without a user list the question is not asked.
  if (users == nullptr || confirm.DoModal() != IDOK) return;
  // The loop changes the current user, so the name is kept to put it back afterwards.
  const XString remembered = users->GetCurrentUserName();
  // Each save writes the page's switches and levels into the current user's settings.
  for (LONG i = 0; i < users->GetCount(); ++i) {
    users->SetCurrentUser(users->GetUser(i).name);
    UpdateData(TRUE);
  }
  users->SetCurrentUser(remembered);
}

void RungwaysPage::ShowTopics(int activity) {
  // The result needs no test: OK leaves the bar where the dialog moved it, and Cancel has already
  // put it back.
  TopicsDialog dialog(activity, &Bar(activity), this);
  dialog.DoModal();
}

BOOL RungwaysPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(static_cast<DWORD>(wParam));
  const int code = HIWORD(static_cast<DWORD>(wParam));
  if (id == adult_ids::kUserChoice && code == CBN_SELCHANGE) {
    OnUserChosen();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    if (id == adult_ids::kApplyToAll) {
      ApplyToAllUsers();
      return TRUE;
    }
    for (int a = 0; a < kActivities; ++a) {
      if (id == kTopicButtons[a]) {
        ShowTopics(a);
        return TRUE;
      }
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}
