/*
 * Turns a dialog template into bytes and back. The form is a signature and a version, then the
 * dialog's fields, a count and the controls, with numbers low byte first and each text led by its
 * length. Writing and reading go through the fields in the same order with nothing to name them,
 * so a change to one needs the same change in the other. Anything that does not fit or parse
 * throws DialogTemplateError, so a caller never gets half a template.
 */
#include "platform/dialogs/template/DialogTemplate.h"

#include "platform/base/WindowStyles.h"

#include <cstring>
#include <limits>

namespace platform {
namespace {

constexpr char kMagic[4] = {'N', 'D', 'L', 'G'};
constexpr std::uint16_t kVersion = 1;

class Writer {
 public:
  // Keeps only the low 16 bits, so larger values must be refused before the call, as Str and the
  // control count do. 0x1234 is written as 34 12.
  void U16(unsigned v) {
    out_ += static_cast<char>(v & 0xFF);
    out_ += static_cast<char>((v >> 8) & 0xFF);
  }
  void I16(int v) {
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
      throw DialogTemplateError("a place or size does not fit 16 bits: " + std::to_string(v));
    U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Str(const std::string& s) {
    if (s.size() > 0xFFFF) throw DialogTemplateError("a text longer than 65535 bytes");
    // The length counts bytes and no terminator follows, so a text may itself contain zero bytes.
    U16(static_cast<unsigned>(s.size()));
    out_ += s;
  }
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

// Holds only a view, so the bytes must outlive the reader.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  unsigned U16() {
    Need(2, "a 16-bit number");
    // Without the casts, a byte above 127 could be negative and spoil the upper bits.
    const unsigned v = static_cast<unsigned char>(in_[pos_]) | (static_cast<unsigned char>(in_[pos_ + 1]) << 8);
    pos_ += 2;
    return v;
  }
  // Narrowing to 16 signed bits brings back the sign: 65534 becomes -2.
  int I16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(U16())); }
  std::uint32_t U32() {
    // The low half is read in a statement of its own, because the order in which the two sides of
    // | are evaluated is not fixed.
    const std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::string Str() {
    const unsigned n = U16();
    Need(n, "a text of " + std::to_string(n) + " bytes");
    std::string s(in_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  bool AtEnd() const { return pos_ == in_.size(); }
  void Need(std::size_t n, const std::string& what) const {
    // pos_ stays within the size as long as each step is checked first, so the subtraction cannot
    // wrap.
    if (in_.size() - pos_ < n) throw DialogTemplateError("the template ends inside " + what);
  }
  std::size_t Pos() const { return pos_; }
  // Makes no check of its own; call Need first.
  void Skip(std::size_t n) { pos_ += n; }

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace

DialogItemTemplate MakeDialogItem(std::string className, int id, int x, int y, int cx, int cy, std::string text,
                                  DWORD style) {
  DialogItemTemplate item;
  item.className = std::move(className);
  item.id = id;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.text = std::move(text);
  // The given style is added to these two bits, so a control made here is always a visible child.
  item.style = WS_CHILD | WS_VISIBLE | style;
  return item;
}

std::string WriteDialogTemplate(const DialogTemplate& t) {
  Writer w;
  w.Out().append(kMagic, 4);
  w.U16(kVersion);
  w.U32(t.style);
  w.U32(t.exStyle);
  w.I16(t.x);
  w.I16(t.y);
  w.I16(t.cx);
  w.I16(t.cy);
  w.I16(t.pointSize);
  w.I16(t.weight);
  w.U16(t.italic ? 1 : 0);
  w.Str(t.face);
  w.Str(t.caption);
  if (t.items.size() > 0xFFFF) throw DialogTemplateError("more than 65535 controls");
  w.U16(static_cast<unsigned>(t.items.size()));
  for (const DialogItemTemplate& i : t.items) {
    w.U32(i.style);
    w.U32(i.exStyle);
    w.I16(i.x);
    w.I16(i.y);
    w.I16(i.cx);
    w.I16(i.cy);
    w.U32(static_cast<std::uint32_t>(i.id));
    w.Str(i.className);
    w.Str(i.text);
  }
  return w.Out();
}

DialogTemplate ReadDialogTemplate(std::string_view bytes) {
  Reader r(bytes);
  // The length must be known before memcmp reads four bytes.
  r.Need(4, "its signature");
  if (std::memcmp(bytes.data(), kMagic, 4) != 0) throw DialogTemplateError("not a dialog template");
  r.Skip(4);
  const unsigned version = r.U16();
  if (version != kVersion) throw DialogTemplateError("template version " + std::to_string(version) + " is not known");
  DialogTemplate t;
  t.style = r.U32();
  t.exStyle = r.U32();
  t.x = r.I16();
  t.y = r.I16();
  t.cx = r.I16();
  t.cy = r.I16();
  t.pointSize = r.I16();
  t.weight = r.I16();
  const unsigned italic = r.U16();
  if (italic > 1) throw DialogTemplateError("a bad italic flag");
  t.italic = italic == 1;
  t.face = r.Str();
  t.caption = r.Str();
  if (t.cx < 0 || t.cy < 0) throw DialogTemplateError("a negative dialog size");
  if (t.pointSize < 0 || t.pointSize > 72) throw DialogTemplateError("a font of " + std::to_string(t.pointSize) + " points");
  const unsigned count = r.U16();
  // Each item needs at least 24 bytes: refuse a count the bytes cannot hold before reserving.
  r.Need(static_cast<std::size_t>(count) * 24, std::to_string(count) + " controls");
  // The 24 is made up of 8 bytes of styles, 8 of place and size, 4 of id and 4 for the lengths of
  // two texts.
  t.items.reserve(count);
  for (unsigned k = 0; k < count; ++k) {
    DialogItemTemplate i;
    i.style = r.U32();
    i.exStyle = r.U32();
    i.x = r.I16();
    i.y = r.I16();
    i.cx = r.I16();
    i.cy = r.I16();
    // The id was written as unsigned, and this cast restores negative ones such as -1.
    i.id = static_cast<std::int32_t>(r.U32());
    i.className = r.Str();
    i.text = r.Str();
    if (i.cx < 0 || i.cy < 0) throw DialogTemplateError("control " + std::to_string(k + 1) + " has a negative size");
    if (i.className.empty()) throw DialogTemplateError("control " + std::to_string(k + 1) + " has no class");
    t.items.push_back(std::move(i));
  }
  // Leftover bytes mean that the count and the contents disagree, so the whole template is
  // refused.
  if (!r.AtEnd()) throw DialogTemplateError("bytes after the last control");
  return t;
}

}  // namespace platform
