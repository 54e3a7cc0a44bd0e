/*
 * Plays scripted input into dialogs by sending their controls the messages a user's actions would
 * cause. The message queue's idle work takes one command at a time, picks the front dialog, finds
 * the named control in it and acts on it. A command stays pending until a usable dialog exists,
 * but once taken it is used up even if it fails. Failures travel back as a reason text, which is
 * empty on success, and are reported in one place.
 */
#include "platform/dialogs/DialogScript.h"

#include "platform/backend/Backend.h"
#include "platform/base/Trace.h"
#include "platform/dialogs/ButtonControl.h"
#include "platform/dialogs/ComboBoxControl.h"
#include "platform/dialogs/DialogWindow.h"
#include "platform/dialogs/EditControl.h"
#include "platform/dialogs/ListBoxControl.h"
#include "platform/dialogs/StaticControl.h"
#include "platform/windows/MessageQueue.h"

#include <cctype>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// Reduces a caption to a form that can be compared: lower case, single '&' dropped, "&&" kept as
// one '&', and marks trimmed from both ends. "Pri&nter Setup..." becomes "printer setup" and "<
// &Back" becomes "back".
std::string Norm(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  }
  // "File &Name:", "Pri&nter Setup...", "&Next >" and "< &Back" are named without their marks.
  auto mark = [](char c) { return c == ' ' || c == ':' || c == '.' || c == '<' || c == '>'; };
  while (!out.empty() && mark(out.back())) out.pop_back();
  while (!out.empty() && mark(out.front())) out.erase(out.begin());
  return out;
}

// Accepts an optional '-' and digits, at most 10 characters counting the sign. v is written only
// when the answer is true.
bool IsNumber(const std::string& s, int& v) {
  if (s.empty()) return false;
  std::size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (std::size_t k = i; k < s.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
  }
  if (s.size() > 10) return false;
  v = static_cast<int>(std::stol(s));
  return true;
}

bool TakesLabel(Window* w) {
  return dynamic_cast<EditControl*>(w) || dynamic_cast<ListBoxControl*>(w) || dynamic_cast<ComboBoxControl*>(w);
}

// A spec that reads as a number is matched against ids only, never against captions. In both
// searches the first visible match wins, and the first hidden one is kept as the fallback, so a
// hidden duplicate does not hide the one on show.
Window* FindControl(DialogWindow* d, const std::string& spec) {
  std::vector<Window*> all = d->Controls();
  // The dialog's own children first in their order, then those of pages (already flattened).
  int id = 0;
  Window* hidden = nullptr;
  if (IsNumber(spec, id)) {
    for (Window* w : all) {
      if (w->Id() != id) continue;
      if (w->IsVisible()) return w;
      if (!hidden) hidden = w;
    }
    return hidden;
  }
  const std::string want = Norm(spec);
  for (std::size_t i = 0; i < all.size(); ++i) {
    Window* w = all[i];
    // Controls that take a label are not matched by their own title, only through the static
    // before them.
    bool match = !w->Title().empty() && Norm(w->Title()) == want && !TakesLabel(w);
    // A label names the edit, list or combo box after it.
    if (match && dynamic_cast<StaticControl*>(w) && i + 1 < all.size() && TakesLabel(all[i + 1])) w = all[i + 1];
    if (!match) continue;
    if (w->IsVisible()) return w;
    if (!hidden) hidden = w;
  }
  return hidden;
}

// The index of an item named by its text (any case; else the first it begins) or "#n".
int FindItem(const std::vector<std::string>& items, const std::string& spec) {
  // The index counts from zero, so "#2" is the third item. A bad index fails here and is not tried
  // as text.
  if (spec.size() > 1 && spec[0] == '#') {
    int n = 0;
    if (IsNumber(spec.substr(1), n) && n >= 0 && n < static_cast<int>(items.size())) return n;
    return -1;
  }
  // Whole matches are tried on the full list before beginnings: with the items "Guest Book" and
  // "Guest", the spec "guest" gives 1, not 0.
  const std::string want = Norm(spec);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (Norm(items[i]) == want) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (Norm(items[i]).rfind(want, 0) == 0) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> Texts(const std::vector<ListBoxControl::Item>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.text);
  return out;
}

// Selecting through a message such as LB_SETCURSEL does not notify the parent, so the notification
// a user's choice would cause is sent by hand. It goes to the direct parent, which is the page for
// a control on a page.
void Command(Window* control, WORD code) {
  if (Window* p = control->Parent())
    p->Send(WM_COMMAND, MAKELONG(static_cast<WORD>(control->Id()), code), reinterpret_cast<LPARAM>(control));
}

// The active dialog comes first, then the top-level windows from the end of the list. Disabled
// dialogs are passed over, so one that waits behind a modal dialog gets no commands.
DialogWindow* FrontDialog() {
  if (auto* d = DialogWindow::From(WindowSystem::Active()); d && d->IsVisible() && d->IsEnabled()) return d;
  const auto& tops = WindowSystem::TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    auto* d = DialogWindow::From(*it);
    if (d && d->IsVisible() && d->IsEnabled()) return d;
  }
  return nullptr;
}

}  // namespace

void EnsureDialogScript() {
  static std::once_flag once;
  std::call_once(once, [] { MessageQueue::SetIdleWork([] { return RunNextDialogCommand(); }); });
}

bool RunNextDialogCommand() {
  ScriptedAnswers* script = CurrentBackend().Answers();
  // Only looks whether a command is there; it is taken further down, after a dialog is found, so
  // that none is lost while waiting.
  if (!script || !script->CommandPending()) return false;
  DialogWindow* d = FrontDialog();
  if (!d) return false;  // the command waits for a dialog
  auto c = script->TakeCommand();
  if (!c) return false;
  // The command may end the dialog, so d is not used after this call.
  const std::string why = RunDialogCommand(d, *c);
  if (!why.empty()) {
    std::string whole = c->verb;
    for (const std::string& a : c->args) whole += " " + a;
    std::fprintf(stderr, "script line %d: %s: %s\n", c->line, whole.c_str(), why.c_str());
    Trace::Line("scripterror", {{"command", whole}, {"line", std::to_string(c->line)}, {"reason", why}});
  }
  return true;
}

std::string RunDialogCommand(Window* dialogWindow, const ScriptCommand& c) {
  auto* d = DialogWindow::From(dialogWindow);
  if (!d) return "no dialog";
  if (c.args.empty()) return "nothing named";
  // Handled before the control search because the argument names a page, not a control.
  if (c.verb == "page") {
    return d->Send(kScriptPageMessage, 0, reinterpret_cast<LPARAM>(&c.args[0])) ? "" : "no such page";
  }
  Window* w = FindControl(d, c.args[0]);
  if (!w) return "no control " + c.args[0] + " in the dialog \"" + d->Title() + "\"";
  if (!w->IsEnabled() && c.verb != "focus") return "the control " + c.args[0] + " is disabled";
  if (c.verb == "press") {
    if (!dynamic_cast<ButtonControl*>(w)) return c.args[0] + " is no button";
    w->Send(BM_CLICK);
    return "";
  }
  if (c.verb == "focus") {
    d->FocusControl(w);
    return "";
  }
  if (c.verb == "check" || c.verb == "uncheck") {
    auto* b = dynamic_cast<ButtonControl*>(w);
    if (!b || !(b->IsCheck() || b->IsRadio())) return c.args[0] + " is no check box or radio button";
    const bool want = c.verb == "check";
    if (b->IsRadio() && !want) return "a radio button is cleared by checking another";
    // Any nonzero state counts as checked, so "check" leaves a box in its third state alone. The
    // change is made by a click, not by setting the state, so the program sees it as the user's.
    if ((b->Check() != 0) != want) {
      d->FocusControl(b);
      b->Send(BM_CLICK);
    }
    return "";
  }
  if (c.verb == "fill") {
    auto* e = dynamic_cast<EditControl*>(w);
    if (!e) return c.args[0] + " is no edit box";
    if (c.args.size() < 2) return "no text to fill in";
    d->FocusControl(e);
    // Selects everything and sends a backspace (8), so filling in an empty text still clears the
    // box.
    e->Send(EM_SETSEL, 0, -1);
    if (!e->Text().empty()) e->Send(WM_CHAR, 8, 1);
    for (char ch : c.args[1]) {
      // Each character can run program code that destroys the edit, so it is tested before every
      // send.
      if (!WindowSystem::IsLive(e)) break;
      WPARAM typed = static_cast<unsigned char>(ch);
      // A line break is typed as Enter (13) when the edit takes returns, otherwise as a line feed
      // (10).
      if (ch == '\n') typed = (e->Style() & ES_WANTRETURN) ? 13 : 10;
      e->Send(WM_CHAR, typed, 1);
    }
    return "";
  }
  if (c.verb == "choose" || c.verb == "unchoose") {
    if (c.args.size() < 2) return "no item named";
    const bool want = c.verb == "choose";
    if (auto* cb = dynamic_cast<ComboBoxControl*>(w)) {
      if (!want) return "a combo box item is cleared by choosing another";
      const int i = FindItem(Texts(cb->List().Items()), c.args[1]);
      if (i < 0) return "no item " + c.args[1] + " in " + c.args[0];
      d->FocusControl(cb);
      const int before = cb->Current();
      cb->Send(CB_SETCURSEL, static_cast<WPARAM>(i));
      // The selection change is announced only when the index differs, while the end of the
      // selection is announced each time.
      if (before != i) Command(cb, CBN_SELCHANGE);
      Command(cb, CBN_SELENDOK);
      return "";
    }
    auto* lb = dynamic_cast<ListBoxControl*>(w);
    if (!lb) return c.args[0] + " is no list or combo box";
    const int i = FindItem(Texts(lb->Items()), c.args[1]);
    if (i < 0) return "no item " + c.args[1] + " in " + c.args[0];
    d->FocusControl(lb);
    const bool multi = (lb->Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    if (multi) {
      // In a multiple-selection list just this item changes and the others keep their state. An
      // item already as wanted causes no message and no notification.
      if (lb->Items()[static_cast<std::size_t>(i)].selected == want) return "";
      lb->Send(LB_SETSEL, want ? TRUE : FALSE, i);
    } else {
      if (!want) return "a single-selection list item is cleared by choosing another";
      if (lb->Current() == i && lb->Items()[static_cast<std::size_t>(i)].selected) return "";
      lb->Send(LB_SETCURSEL, static_cast<WPARAM>(i));
    }
    if (lb->Style() & LBS_NOTIFY) Command(lb, LBN_SELCHANGE);
    return "";
  }
  return "unknown command " + c.verb;
}

}  // namespace platform
