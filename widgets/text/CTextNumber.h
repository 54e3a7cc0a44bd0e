// A text that prints numbers into itself and reads them back with the C formatting formats
// ("%hd", "%d", "%ld" with a 32-bit long, "%u", "%lu", "%f", "%lf"), and packs four characters
// into a four-character code. Every print replaces the text.
//
// Each Get sets its output to 0 first and answers the number of fields the scan converted: 1,
// 0 when the text does not begin with a number (after blanks), -1 when the text is empty or
// holds only blanks. Integers that do not fit their width wrap as on a 32-bit machine.
#pragma once
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/FourCharCode.h"

#include <cstdint>

class CTextNumber : public CTextBuffer {
 public:
  // The longest text a number keeps after Reserve.
  static constexpr LONG kReservedLength = 40;

  CTextNumber();
  explicit CTextNumber(const CTextBuffer& text);
  ~CTextNumber() override;
  CTextNumber& operator=(const CTextBuffer& text);

  // A text of at most 40 characters keeps them and the block becomes exactly 42 bytes; a
  // longer text is cut to 40 characters.
  void Reserve();

  void SetCharacter(char c);                // "%c"
  void SetLowByte(LONG value);              // the low byte, 0..255
  void SetShort(SHORT value);               // "%hd"
  void SetInt(LONG value);                  // "%d"
  void SetLong(LONG value);                 // "%ld"
  void SetUnsigned(DWORD value);            // "%u"
  // "%lf" without its trailing zeros, and without the point when nothing follows it: 2.5 stays
  // 2.5, 3.0 becomes 3, 0.0000001 becomes 0. Printed whole however long (1e300 has 301 digits).
  void SetDouble(double value);
  void SetDouble(float value) { SetDouble(static_cast<double>(value)); }

  int GetLowByte(BYTE& out) const;
  int GetShort(SHORT& out) const;
  int GetInt(LONG& out) const;
  int GetLong(LONG& out) const;
  int GetUnsigned(DWORD& out) const;
  int GetPointer(std::uintptr_t& out) const;  // "%lu"
  int GetFloat(float& out) const;
  int GetDouble(double& out) const;

  // The first four bytes, the first in the high byte; missing ones count as 0.
  void GetCode(FourCharCode& out) const;
  // The four characters of the code, high byte first.
  void SetCode(FourCharCode code);

 private:
  void Print(const char* format, ...);
  // The scan of one integer: 1 with the value, 0 without digits, -1 for an empty text.
  int ScanInteger(bool isUnsigned, std::int64_t& value) const;
};
