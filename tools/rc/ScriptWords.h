// The words of a line of the script's block forms (DIALOG and VERSION between BEGIN and END):
// bare words, and texts in double quotes with the escapes \" \\ \n \t, kept with a leading '"'
// so that a text is never taken for a keyword; '#' outside a text ends the line.
#pragma once
#include <string>
#include <vector>

namespace rc {

// Throws RcFailure (line 0) for an unterminated text or an unknown escape.
std::vector<std::string> ScriptWords(const std::string& line);
inline bool IsScriptText(const std::string& word) { return !word.empty() && word[0] == '"'; }

}  // namespace rc
