// A text file of any bytes, loaded into a text buffer from a machine of the fuzzer's own: the
// buffer holds exactly the file's bytes, terminated, and the markup reader run over it (the
// base reader, without a text environment) keeps its length within what the file gave.
#include "framework/core/XPath.h"
#include "platform/testing/TestMachine.h"
#include "widgets/text/CTextBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::ScopedTestMachine machine;
  machine.WriteHostFile("C:\\TEXTS\\PAGE.TXT", std::string_view(reinterpret_cast<const char*>(data), size));
  const XFolderPath folder("C:\\TEXTS");
  CTextBuffer plain;
  plain.LoadTextFile("PAGE.TXT", &folder, nullptr, 0);
  if (plain.GetLength() != LONG(size) || (size && std::memcmp(plain.Bytes(), data, size) != 0) ||
      plain.Bytes()[size] != 0) {
    __builtin_trap();
  }
  CTextBuffer read;
  read.LoadTextFile("PAGE.TXT", &folder, nullptr, 1);
  if (read.GetLength() < 0 || read.GetLength() > LONG(size) || read.Bytes()[read.GetLength()] != 0) __builtin_trap();
  return 0;
}
