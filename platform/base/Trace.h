// The run trace: one line per thing the program showed or did that a scripted run checks
// (a message box and its answer, a screenshot; later subsystems add dialogs, module switches,
// sounds, printed pages and written files). Written to the file NEBRIX_TRACE names, else
// nowhere; tests may capture the lines instead.
//
// A line is a kind followed by key=value fields, separated by single spaces:
//   messagebox caption=Nebrix text="Save the changes?" icon=question buttons=yesnocancel answer=yes
// A value is written bare when it is not empty and holds only letters, digits and
// "_-.:/+,@#"; otherwise it is quoted with ", and \ " \n \r \t and \xHH escapes inside.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct TraceField {
  std::string_view key;
  std::string value;
};

class Trace {
 public:
  // True when lines go anywhere (a trace file or a capture).
  static bool Enabled();
  static void Line(std::string_view kind, std::initializer_list<TraceField> fields);
  // The formatted line without writing it.
  static std::string Format(std::string_view kind, std::initializer_list<TraceField> fields);
  static std::string Value(std::string_view v);

  // Sends lines to `path` (made anew); an empty path stops the file. Answers false when the
  // file cannot be made.
  static bool OpenFile(const std::string& path);
  // Keeps the lines in memory as well (tests); Captured() answers them.
  static void StartCapture();
  static void StopCapture();
  static std::vector<std::string> Captured();

  // The trace file's descriptor (opened now when NEBRIX_TRACE names one); -1 without a file.
  static int FileDescriptor();
  // The same without opening anything or taking a lock: safe in a signal handler.
  static int FileDescriptorNow();
};

}  // namespace platform
