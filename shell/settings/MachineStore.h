// The machine settings store as the program uses it: the registry under HKEY_LOCAL_MACHINE,
// "Software", the maker's name (string 2001, "Orvane"), the product title (string 57344) and
// the section, with the program's ini file "nebrix.ini" (string 1080, in the Windows folder)
// for the values the registry lacks.
#pragma once

// Sets the application's registry key and profile name and points the machine store at the
// registry with the ini file behind it. Start-up does it before the preferences are loaded.
void OpenMachineStore();
