// The character of a key press in the main view, from a fixed United States layout, so that
// what a child types never depends on the system's keyboard layout.
#pragma once

// Letters in lower case when Shift and Caps Lock are both on or both off, else upper case; the
// space; digits, or with Shift ")!@#$%^&*("; the keypad's digits and * + - . /; the punctuation
// keys plain or with Shift; the key left of 1 gives "`" or "~" and follows Caps Lock as the
// letters do. 0 for any other key.
int ViewKeyCharacter(int virtualKey, bool shift, bool capsLock);
