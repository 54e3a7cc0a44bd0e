// A headless backend, a captured trace and small template builders for the dialog tests.
#pragma once
#include "platform/base/Trace.h"
#include "platform/dialogs/CDialog.h"
#include "platform/dialogs/CControls.h"
#include "platform/dialogs/template/DialogTemplate.h"
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::testing {

// The style has no WS_VISIBLE, so a test that runs the dialog modeless adds it. The place stays at
// 0, 0 and the font at the template's defaults.
inline DialogTemplate Template(std::string caption, int cx, int cy, std::vector<DialogItemTemplate> items) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = std::move(caption);
  t.cx = cx;
  t.cy = cy;
  t.items = std::move(items);
  return t;
}

// Capture starts after the backend is up and stops before it goes, so the trace holds one test's
// lines.
class DialogTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Trace::StartCapture();
  }
  void TearDown() override {
    Trace::StopCapture();
    HeadlessTest::TearDown();
  }
  // Only queues the command; a running dialog or RunNextDialogCommand takes it later. Commands for
  // a modal run must therefore be queued before DoModal, which does not return until the dialog
  // ends.
  void Script(std::string verb, std::vector<std::string> args) {
    backend().PushCommand(ScriptCommand{std::move(verb), std::move(args), 1});
  }
  // The trace lines of one kind.
  static std::vector<std::string> Lines(const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& l : Trace::Captured()) {
      // The line must start with the kind and a space, so "dialog" does not pick up lines of
      // "filedialog".
      if (l.rfind(kind + " ", 0) == 0) out.push_back(l);
    }
    return out;
  }
};

}  // namespace platform::testing
