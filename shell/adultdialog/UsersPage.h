// The Users page of the adult dialog (template 1003): the list of the users in the store's
// order with the current user selected, Add, Rename and Remove, and the adult's "Can Add User"
// (machine store, General): whether new children may add themselves at sign-in. Choosing a
// user in the list makes it the store's current user while the sheet is open (the sheet puts
// the signed-in user back when it closes). Neither the signed-in user nor the guest can be
// renamed or removed here; Add is offered while the store holds fewer than 100 users. What the
// store cannot do (a refused name, a folder that cannot be made, moved or deleted) is shown in
// a message box.
#pragma once
#include "platform/dialogs/CControls.h"
#include "platform/dialogs/CPropertySheet.h"
#include "shell/users/SUserList.h"

#include <string>

class UserListBox : public CListBox {
 public:
  explicit UserListBox(std::string signedIn) : signedIn_(std::move(signedIn)) {}
  ~UserListBox() override;
  // Every user of the store in its order, the current user (exactly) selected, or none.
  void Fill();
  // The selected entry's text, empty when none.
  std::string GetSelectedName() const;
  const std::string& SignedIn() const { return signedIn_; }

 private:
  std::string signedIn_;
};

class UsersPage : public CPropertyPage {
 public:
  explicit UsersPage(std::string signedIn);
  ~UsersPage() override;

  UserListBox& List() { return list_; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void EnableAdd();
  // Rename and Remove only for a selected user who is neither the signed-in user nor the
  // guest (exact comparisons).
  void EnableRenameAndRemove();
  void AddUser();
  void RenameUser();
  void RemoveUser();
  void Refill();
  // The store's index of the user with exactly this name, -1 when none.
  static LONG IndexOfExactly(const SUserList& users, const std::string& name);
  // Tells the adult what the store could not do (nothing for kNone).
  void ShowFailure(UserStoreFailure failure, const std::string& name);

  UserListBox list_;
};
