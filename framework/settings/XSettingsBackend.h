// What the settings store needs of the registry and of profile (ini) files, by texts. The
// machine's registry and profile files stand behind it (XPlatformSettings.h);
// XMemorySettingsBackend keeps everything in memory (tests).
#pragma once
#include "framework/core/XString.h"
#include "platform/base/WinTypes.h"

#include <map>
#include <mutex>
#include <vector>

// Registry roots and value types, with their Windows numbers.
constexpr DWORD kRegRootCurrentUser = 0x80000001;
constexpr DWORD kRegRootLocalMachine = 0x80000002;
constexpr DWORD kRegSz = 1;
constexpr DWORD kRegExpandSz = 2;
constexpr DWORD kRegBinary = 3;
constexpr DWORD kRegDword = 4;

class XSettingsBackend {
 public:
  virtual ~XSettingsBackend() = default;

  // The value `name` of the key root\path (names joined by backslashes, case-insensitive).
  // False when the key or the value is missing. Reading creates nothing.
  virtual bool ReadValue(DWORD root, const XString& path, const XString& name, DWORD& type,
                         std::vector<BYTE>& data) = 0;
  // Creates the missing keys of the path, then sets the value.
  virtual bool WriteValue(DWORD root, const XString& path, const XString& name, DWORD type,
                          const std::vector<BYTE>& data) = 0;
  virtual bool KeyExists(DWORD root, const XString& path) = 0;

  // An entry of a profile file (a name without a folder lives in the Windows folder). False
  // when the file, section or key is missing.
  virtual bool ReadProfile(const XString& file, const XString& section, const XString& key,
                           XString& text) = 0;
  virtual bool WriteProfile(const XString& file, const XString& section, const XString& key,
                            const XString& text) = 0;
};

// Everything in memory, names compared without regard to case.
class XMemorySettingsBackend : public XSettingsBackend {
 public:
  bool ReadValue(DWORD root, const XString& path, const XString& name, DWORD& type,
                 std::vector<BYTE>& data) override;
  bool WriteValue(DWORD root, const XString& path, const XString& name, DWORD type,
                  const std::vector<BYTE>& data) override;
  bool KeyExists(DWORD root, const XString& path) override;
  bool ReadProfile(const XString& file, const XString& section, const XString& key,
                   XString& text) override;
  bool WriteProfile(const XString& file, const XString& section, const XString& key,
                    const XString& text) override;

  size_t KeyCount() const;
  void Clear();

 private:
  struct Value {
    DWORD type = 0;
    std::vector<BYTE> data;
  };
  mutable std::mutex mutex_;
  std::map<XString, std::map<XString, Value>> keys_;        // "ROOT\PATH" -> values
  std::map<XString, XString> profile_;                      // "FILE\x01SECTION\x01KEY" -> text
};

// The back end in force: the machine's registry and profile files unless another is installed.
XSettingsBackend& GetSettingsBackend();
// Null restores the default. The back end must outlive its installation.
void SetSettingsBackend(XSettingsBackend* backend);
