// The settings back end on the machine's registry and profile files: the default back end of
// the settings store.
#pragma once
#include "framework/settings/XSettingsBackend.h"
#include "platform/machine/Registry.h"

class XPlatformSettingsBackend : public XSettingsBackend {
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

  // The type and bytes of a value of an open key; false when it is missing.
  static bool QueryKeyValue(HKEY key, const XString& name, DWORD& type, std::vector<BYTE>& data);
};

XSettingsBackend& PlatformSettingsBackend();
