/*
 * Parses the lines of one dialog block into a DialogTemplate. ParseDialogBlock splits each line
 * into words and acts on the first one: a property of the dialog, or a control kind from kKinds,
 * which ParseControl turns into an item. The style words are looked up in tables that give the
 * bits to set and to clear, so a new word usually needs only a table entry. The helpers throw a
 * Failure without a line number, and ParseDialogBlock turns it into an RcFailure that has one.
 */
#include "tools/rc/DialogScript.h"

#include "tools/rc/ScriptWords.h"

#include "platform/dialogs/ControlStyles.h"
#include "tools/rc/RcScript.h"
#include "tools/common/ToolWords.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <string_view>

namespace rc {
namespace {

struct Failure {
  std::string what;
};

// The cast to unsigned char matters: toupper is undefined for the negative values that bytes above
// 127 have where char is signed.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The words of a line (ScriptWords.h), with this file's failure.
std::vector<std::string> Words(const std::string& line) {
  try {
    // An RcFailure from the splitter is rethrown as Failure, because ParseDialogBlock catches only
    // Failure and adds the number of the line at hand.
    return ScriptWords(line);
  } catch (const RcFailure& f) {
    throw Failure{f.what};
  }
}

// A quoted text keeps one marker character in front of its contents, which is why the users of
// such a word take substr(1).
bool IsText(const std::string& w) { return IsScriptText(w); }

// Base 0 lets the prefix choose the base: "0x10" is 16 and "010" is 8. Anything left after the
// digits, as in "12a", is refused, and what names the value in the message.
long Number(const std::string& w, const char* what) {
  if (w.empty() || IsText(w)) throw Failure{std::string("expected ") + what};
  char* end = nullptr;
  const long v = std::strtol(w.c_str(), &end, 0);
  if (*end != '\0' || v < -32768 || v > 0x7FFFFFFFL) throw Failure{std::string("bad ") + what + " " + tools::ShownWord(w)};
  return v;
}

// Callers cut off the 0X prefix first, so the digits are read in base 16: "50000000" gives
// 0x50000000. Values above 32 bits are refused.
DWORD Hex(const std::string& w) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(w.c_str(), &end, 16);
  if (*end != '\0' || v > 0xFFFFFFFFul) throw Failure{"bad style number " + tools::ShownWord(w)};
  return static_cast<DWORD>(v);
}

// The keys are in upper case because words pass through Upper before the lookup; the same holds
// for the tables below.
const std::map<std::string, DWORD> kDialogStyles = {
    {"POPUP", WS_POPUP}, {"CHILD", WS_CHILD}, {"CAPTION", WS_CAPTION}, {"SYSMENU", WS_SYSMENU},
    {"MODALFRAME", DS_MODALFRAME}, {"CENTER", DS_CENTER}, {"CONTROL", DS_CONTROL},
    {"BORDER", WS_BORDER}, {"VISIBLE", WS_VISIBLE}, {"DISABLED", WS_DISABLED},
    {"CLIPCHILDREN", WS_CLIPCHILDREN}, {"CLIPSIBLINGS", WS_CLIPSIBLINGS}, {"DLGFRAME", WS_DLGFRAME},
    {"MINIMIZEBOX", WS_MINIMIZEBOX}, {"3DLOOK", DS_3DLOOK}, {"SYSMODAL", DS_SYSMODAL},
    {"SETFOREGROUND", DS_SETFOREGROUND}, {"SETFONT", DS_SETFONT}, {"ABSALIGN", DS_ABSALIGN},
};

// Words that every control takes: a bit to set, or (with clear) one to take away.
struct Bit {
  DWORD set = 0;
  // Cleared before set is applied, so an entry can replace a whole field of the style: set to the
  // new value, clear to the field's mask.
  DWORD clear = 0;
  DWORD exSet = 0;
};
// Searched before kClassStyles, so a word listed here would hide the same word in a class table.
const std::map<std::string, Bit> kCommonStyles = {
    {"HIDDEN", {0, WS_VISIBLE}}, {"DISABLED", {WS_DISABLED}}, {"GROUP", {WS_GROUP}},
    {"TABSTOP", {WS_TABSTOP}}, {"NOTABSTOP", {0, WS_TABSTOP}}, {"BORDER", {WS_BORDER}},
    {"NOBORDER", {0, WS_BORDER}}, {"VSCROLL", {WS_VSCROLL}}, {"HSCROLL", {WS_HSCROLL}},
    {"CLIENTEDGE", {0, 0, WS_EX_CLIENTEDGE}}, {"STATICEDGE", {0, 0, WS_EX_STATICEDGE}},
    {"TRANSPARENT", {0, 0, WS_EX_TRANSPARENT}},
};

// Keyed by window class, since one word can mean different bits: SIMPLE is a text type for a
// static control and a list type for a combo box. Types that exclude each other carry their mask
// in clear. For example, COMBOBOX starts as CBS_DROPDOWNLIST (3), and DROPDOWN must clear both low
// bits before setting 2, as 3 | 2 would stay 3.
const std::map<std::string, std::map<std::string, Bit>> kClassStyles = {
    {platform::kButtonClass,
     {{"LEFTTEXT", {BS_LEFTTEXT}}, {"PUSHLIKE", {BS_PUSHLIKE}}, {"MULTILINE", {BS_MULTILINE}},
      {"NOTIFY", {BS_NOTIFY}}, {"OWNERDRAW", {BS_OWNERDRAW, BS_TYPEMASK}}, {"FLAT", {BS_FLAT}}}},
    {platform::kStaticClass,
     {{"BLACKFRAME", {SS_BLACKFRAME, SS_TYPEMASK}}, {"GRAYFRAME", {SS_GRAYFRAME, SS_TYPEMASK}},
      {"WHITEFRAME", {SS_WHITEFRAME, SS_TYPEMASK}}, {"BLACKRECT", {SS_BLACKRECT, SS_TYPEMASK}},
      {"GRAYRECT", {SS_GRAYRECT, SS_TYPEMASK}}, {"WHITERECT", {SS_WHITERECT, SS_TYPEMASK}},
      {"ETCHEDHORZ", {SS_ETCHEDHORZ, SS_TYPEMASK}}, {"ETCHEDVERT", {SS_ETCHEDVERT, SS_TYPEMASK}},
      {"ETCHEDFRAME", {SS_ETCHEDFRAME, SS_TYPEMASK}}, {"OWNERDRAW", {SS_OWNERDRAW, SS_TYPEMASK}},
      {"BITMAP", {SS_BITMAP, SS_TYPEMASK}}, {"SIMPLE", {SS_SIMPLE, SS_TYPEMASK}},
      {"NOWORDWRAP", {SS_LEFTNOWORDWRAP, SS_TYPEMASK}}, {"SUNKEN", {SS_SUNKEN}},
      {"CENTERIMAGE", {SS_CENTERIMAGE}}, {"NOPREFIX", {SS_NOPREFIX}}, {"NOTIFY", {SS_NOTIFY}}}},
    {platform::kEditClass,
     {{"MULTILINE", {ES_MULTILINE}}, {"WANTRETURN", {ES_WANTRETURN}}, {"READONLY", {ES_READONLY}},
      {"AUTOHSCROLL", {ES_AUTOHSCROLL}}, {"AUTOVSCROLL", {ES_AUTOVSCROLL}},
      {"PASSWORD", {ES_PASSWORD}}, {"UPPERCASE", {ES_UPPERCASE}}, {"LOWERCASE", {ES_LOWERCASE}},
      {"NUMBER", {ES_NUMBER}}, {"NOHIDESEL", {ES_NOHIDESEL}}, {"CENTER", {ES_CENTER}},
      {"RIGHT", {ES_RIGHT}}}},
    {platform::kListBoxClass,
     {{"SORT", {LBS_SORT}}, {"MULTIPLESEL", {LBS_MULTIPLESEL}}, {"EXTENDEDSEL", {LBS_EXTENDEDSEL}},
      {"NOTIFY", {LBS_NOTIFY}}, {"NONOTIFY", {0, LBS_NOTIFY}}, {"USETABSTOPS", {LBS_USETABSTOPS}},
      {"NOINTEGRALHEIGHT", {LBS_NOINTEGRALHEIGHT}}, {"OWNERDRAWFIXED", {LBS_OWNERDRAWFIXED}},
      {"HASSTRINGS", {LBS_HASSTRINGS}}, {"WANTKEYBOARDINPUT", {LBS_WANTKEYBOARDINPUT}},
      {"DISABLENOSCROLL", {LBS_DISABLENOSCROLL}}, {"NOSEL", {LBS_NOSEL}}}},
    {platform::kComboBoxClass,
     {{"DROPDOWNLIST", {CBS_DROPDOWNLIST, 3}}, {"DROPDOWN", {CBS_DROPDOWN, 3}},
      {"SIMPLE", {CBS_SIMPLE, 3}}, {"SORT", {CBS_SORT}}, {"AUTOHSCROLL", {CBS_AUTOHSCROLL}},
      {"HASSTRINGS", {CBS_HASSTRINGS}}, {"OWNERDRAWFIXED", {CBS_OWNERDRAWFIXED}},
      {"NOINTEGRALHEIGHT", {CBS_NOINTEGRALHEIGHT}}}},
    {platform::kScrollBarClass, {{"VERT", {SBS_VERT}}, {"HORZ", {0, SBS_VERT}}}},
};

struct Kind {
  const char* className;
  DWORD style;
};
// The style is only a starting point that the words on the line then change. CONTROL has no class
// of its own, so ParseControl insists on a CLASS word for it.
const std::map<std::string, Kind> kKinds = {
    {"PUSHBUTTON", {platform::kButtonClass, BS_PUSHBUTTON | WS_TABSTOP}},
    {"DEFPUSHBUTTON", {platform::kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP}},
    {"CHECKBOX", {platform::kButtonClass, BS_CHECKBOX | WS_TABSTOP}},
    {"AUTOCHECKBOX", {platform::kButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP}},
    {"RADIOBUTTON", {platform::kButtonClass, BS_RADIOBUTTON}},
    {"AUTORADIOBUTTON", {platform::kButtonClass, BS_AUTORADIOBUTTON}},
    {"GROUPBOX", {platform::kButtonClass, BS_GROUPBOX}},
    {"LTEXT", {platform::kStaticClass, SS_LEFT | WS_GROUP}},
    {"CTEXT", {platform::kStaticClass, SS_CENTER | WS_GROUP}},
    {"RTEXT", {platform::kStaticClass, SS_RIGHT | WS_GROUP}},
    {"STATIC", {platform::kStaticClass, SS_LEFT}},
    {"ICON", {platform::kStaticClass, SS_ICON}},
    {"EDITTEXT", {platform::kEditClass, ES_LEFT | WS_BORDER | WS_TABSTOP}},
    {"LISTBOX", {platform::kListBoxClass, LBS_NOTIFY | WS_BORDER | WS_TABSTOP}},
    {"COMBOBOX", {platform::kComboBoxClass, CBS_DROPDOWNLIST | WS_TABSTOP}},
    {"SCROLLBAR", {platform::kScrollBarClass, SBS_HORZ}},
    {"CONTROL", {"", 0}},
};

// Expects w[0] to be the kind word, already looked up by the caller. The line CHECKBOX 101 10 20
// 60 12 "Sound" NOTABSTOP gives a check box of 60 x 12 at (10,20) with the text Sound, whose
// WS_TABSTOP from kKinds is taken away again.
platform::DialogItemTemplate ParseControl(const std::vector<std::string>& w, const Kind& kind) {
  if (w.size() < 6) throw Failure{"a control needs an id, x, y, width and height"};
  const auto id = static_cast<int>(Number(w[1], "control id"));
  const auto x = static_cast<int>(Number(w[2], "x"));
  const auto y = static_cast<int>(Number(w[3], "y"));
  const auto cx = static_cast<int>(Number(w[4], "width"));
  const auto cy = static_cast<int>(Number(w[5], "height"));
  platform::DialogItemTemplate item = platform::MakeDialogItem(kind.className, id, x, y, cx, cy, "", kind.style);
  // Number lets negative values through, which is fine for a position but not for a size.
  if (item.cx < 0 || item.cy < 0) throw Failure{"a negative control size"};
  std::size_t k = 6;
  // The text is optional and may stand only here, right after the height; a quoted word further on
  // is refused unless it follows CLASS.
  if (k < w.size() && IsText(w[k])) item.text = w[k++].substr(1);
  // The words apply from left to right, so a later one can undo an earlier one.
  for (; k < w.size(); ++k) {
    const std::string word = Upper(w[k]);
    if (IsText(w[k])) throw Failure{"a second text on one control"};
    if (word == "CLASS") {
      // A size below 2 means that nothing follows the marker, that is, an empty name.
      if (++k >= w.size() || !IsText(w[k]) || w[k].size() < 2) throw Failure{"CLASS needs a class name in quotes"};
      // Later words are looked up under the new class. Class-specific styles must therefore follow
      // CLASS; before it, a CONTROL line accepts only the common words and hex numbers.
      item.className = w[k].substr(1);
      continue;
    }
    if (word.rfind("0X", 0) == 0) {
      // A hex number only adds bits to the style and clears none.
      item.style |= Hex(word.substr(2));
      continue;
    }
    if (auto c = kCommonStyles.find(word); c != kCommonStyles.end()) {
      item.style = (item.style & ~c->second.clear) | c->second.set;
      item.exStyle |= c->second.exSet;
      continue;
    }
    auto cls = kClassStyles.find(item.className);
    if (cls != kClassStyles.end()) {
      if (auto c = cls->second.find(word); c != cls->second.end()) {
        // Only style changes here, so extended style bits belong in kCommonStyles.
        item.style = (item.style & ~c->second.clear) | c->second.set;
        continue;
      }
    }
    throw Failure{"unknown style " + tools::ShownWord(w[k]) + " for a " + (item.className.empty() ? "control" : tools::ShownWord(item.className))};
  }
  if (item.className.empty()) throw Failure{"CONTROL needs CLASS \"name\""};
  return item;
}

}  // namespace

// Lines may come in any order, and controls keep the order they are written in. headerLine serves
// only the error for a missing SIZE, which belongs to no single line.
platform::DialogTemplate ParseDialogBlock(int headerLine, const std::vector<ScriptLine>& lines) {
  platform::DialogTemplate t;
  // The style of a dialog without a STYLE line.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  bool sized = false;
  for (const ScriptLine& line : lines) {
    // The try sits inside the loop so that the handler still knows which line failed.
    try {
      const std::vector<std::string> w = Words(line.text);
      if (w.empty()) continue;
      const std::string head = Upper(w[0]);
      if (head == "CAPTION") {
        if (w.size() != 2 || !IsText(w[1])) throw Failure{"CAPTION needs one text"};
        t.caption = w[1].substr(1);
      } else if (head == "SIZE") {
        if (w.size() != 3) throw Failure{"SIZE needs a width and a height"};
        t.cx = static_cast<int>(Number(w[1], "width"));
        t.cy = static_cast<int>(Number(w[2], "height"));
        if (t.cx < 0 || t.cy < 0) throw Failure{"a negative dialog size"};
        sized = true;
      } else if (head == "AT") {
        if (w.size() != 3) throw Failure{"AT needs x and y"};
        t.x = static_cast<int>(Number(w[1], "x"));
        t.y = static_cast<int>(Number(w[2], "y"));
      } else if (head == "STYLE") {
        // STYLE replaces the default instead of adding to it: STYLE POPUP alone leaves a dialog
        // without caption or system menu. A second STYLE line likewise starts again from 0.
        t.style = 0;
        for (std::size_t k = 1; k < w.size(); ++k) {
          const std::string word = Upper(w[k]);
          if (word.rfind("0X", 0) == 0) {
            t.style |= Hex(word.substr(2));
          } else if (auto s = kDialogStyles.find(word); s != kDialogStyles.end()) {
            t.style |= s->second;
          } else {
            throw Failure{"unknown dialog style " + tools::ShownWord(w[k])};
          }
        }
      } else if (head == "FONT") {
        if (w.size() < 3 || !IsText(w[2])) throw Failure{"FONT needs a point size and a face in quotes"};
        t.pointSize = static_cast<int>(Number(w[1], "point size"));
        if (t.pointSize <= 0 || t.pointSize > 72) throw Failure{"bad point size " + tools::ShownWord(w[1])};
        t.face = w[2].substr(1);
        for (std::size_t k = 3; k < w.size(); ++k) {
          const std::string word = Upper(w[k]);
          if (word == "BOLD") {
            t.weight = 700;
          } else if (word == "ITALIC") {
            t.italic = true;
          } else {
            throw Failure{"unknown font word " + tools::ShownWord(w[k])};
          }
        }
      } else if (auto k = kKinds.find(head); k != kKinds.end()) {
        // The item count of a Windows dialog template is a 16-bit number, so 65535 controls is the
        // most; the test comes before the push.
        if (t.items.size() >= 0xFFFF) throw Failure{"too many controls"};
        t.items.push_back(ParseControl(w, k->second));
      } else {
        throw Failure{"unknown dialog line " + tools::ShownWord(w[0])};
      }
    } catch (const Failure& f) {
      throw RcFailure{line.number, f.what};
    }
  }
  // sized is needed because SIZE 0 0 is accepted, so a zero size does not show that the line was
  // missing.
  if (!sized) throw RcFailure{headerLine, "the dialog has no SIZE"};
  return t;
}

}  // namespace rc
