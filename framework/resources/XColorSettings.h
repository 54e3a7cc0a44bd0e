// Where the program's colour multipliers come from: three machine settings, section "Special".
// A test may install its own reader of the settings.
#pragma once
#include "framework/core/XString.h"
#include "framework/formats/XPalFormat.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <optional>

// Settings ids: section "Special" and the three multiplier keys.
inline constexpr UINT kSpecialSectionId = 30013;
inline constexpr UINT kRedMultiplierKeyId = 30023;
inline constexpr UINT kGreenMultiplierKeyId = 30024;
inline constexpr UINT kBlueMultiplierKeyId = 30025;

// Reads one machine setting as text (empty default); nullopt when the read fails.
using XColorSettingReader = std::function<std::optional<XString>(UINT sectionId, UINT keyId)>;

// The three multipliers, read red, green, blue: an empty text gives 1.15, any other text is a
// number; a failed read or a text that is not a number stops the reading, leaving that factor
// and the ones after it at 1.0. Each is then clamped to 0.1 .. 5.0 (not-a-number counts as
// above 5.0).
XColorMultipliers ReadColorMultipliers(const XColorSettingReader& read);
// The same through the installed reader: the machine settings (GetMachinePrefs) unless a test
// installed its own.
XColorMultipliers ReadColorMultipliers();
void SetColorSettingReader(XColorSettingReader read);  // empty: the machine settings
