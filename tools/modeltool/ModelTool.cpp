/*
 * Builds ".r3d" files from text descriptions and prints what the engine's reader makes of such
 * files. Both commands work through a ModelSet: make parses the text into one, WriteModelSet turns
 * it into bytes, and ReadModelSet turns those into a second set that must write the same bytes
 * before the output file is made; dump goes from the file through ReadModelSet to DumpModelSet.
 * Textures come from the function ArchiveTextures returns, which supplies picture names and sizes.
 * Failures travel up to Run as exceptions, except that ReadModelSet answers false for a file the
 * reader refuses.
 */
#include "tools/modeltool/ModelTool.h"

#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RModelAction.h"
#include "engine3d/models/RR3DStream.h"
#include "engine3d/models/RR3DWriter.h"
#include "framework/formats/ElfFormat.h"
#include "framework/formats/XFlicFormat.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/formats/XResType.h"
#include "platform/base/Exceptions.h"
#include "tools/common/ToolCommands.h"
#include "tools/common/ToolFiles.h"
#include "tools/common/ToolWords.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string_view>

namespace modeltool {
namespace {

using tools::ToolFailure;
using tools::ToolUsageError;

const std::string kHelp = std::string(
    "Usage:\n"
    "  modeltool make DESCRIPTION OUT.r3d [--archive FILE.elf]\n"
    "  modeltool dump IN.r3d [--archive FILE.elf] [--weld]\n"
    "  modeltool --help\n"
    "\n"
    "make  builds the models, materials and actions of the text DESCRIPTION and writes them as one\n"
    "      \".r3d\" file (a description of actions alone makes an \".act\" file): every material a\n"
    "      model uses, in order of first use, then each model's mesh (vertices baked, the identity\n"
    "      transform) and its extras, then the actions. Textures are named by their file names\n"
    "      (\"<id>.pcx\", \"<id>.flc\"), as the program's reader loads them; each must be a\n"
    "      picture of the archive given with --archive. The file is read back through the\n"
    "      program's own reader and written again, and must come out the same.\n"
    "dump  reads IN.r3d through the program's reader (textures from the archive when one is\n"
    "      given; --weld welds and merges every mesh, as the reader can) and prints what it built:\n"
    "        chunk TYPE LENGTH read|skipped                   one line a chunk, in file order\n"
    "        material NAME colour INDEX [FLAGS] texture FILE WIDTHxHEIGHT|missing|none\n"
    "        model NAME vertices V polygons P materials A,B|none extras X Y Z parent NAME|none\n"
    "              actions A,B|none                         (one line)\n"
    "        action NAME frames F nodes A,B\n"
    "\n") + kDescriptionHelp + std::string(
    "\n"
    "Exit status: 0 on success, 1 on bad input (the reason is printed on one line on standard\n"
    "error), 2 on a usage error. A failed run leaves no output file behind.\n");

// words keeps the file names in the order given: for make the description is words[0] and the
// output words[1]. An empty archive means the option was not given.
struct Arguments {
  std::vector<std::string> words;
  std::optional<std::string> archive;
  bool weld = false;
};

// takesWeld stands for dump: it admits --weld and sets the number of file names to one instead of
// two. The loop starts at 1 because args[0] is the command's own name, which the error about the
// count quotes.
Arguments ParseArguments(const std::vector<std::string>& args, bool takesWeld) {
  Arguments a;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& w = args[i];
    if (w == "--archive") {
      if (++i == args.size()) throw ToolUsageError("--archive needs a file");
      a.archive = args[i];
    } else if (takesWeld && w == "--weld") {
      a.weld = true;
    } else if (w.size() > 1 && w[0] == '-') {
      throw ToolUsageError("unknown option " + tools::ShownWord(w));
    } else {
      a.words.push_back(w);
    }
  }
  const std::size_t wanted = takesWeld ? 1 : 2;
  if (a.words.size() != wanted) throw ToolUsageError(args[0] + (wanted == 1 ? " needs one file" : " needs two files"));
  return a;
}

// The vector borrows the pointers; the list still owns the objects. After adding A, B, C the list
// runs C, B, A, and the reversal gives A, B, C.
template <class T>
std::vector<T*> FileOrder(const RTypedObjList<T>& list) {
  std::vector<T*> v;
  for (T* o = list.GetFirst(); o != nullptr; o = RTypedObjList<T>::Next(o)) v.push_back(o);
  std::reverse(v.begin(), v.end());
  return v;
}

std::string Flags(const RMaterial& m) {
  std::string s;
  if (m.IsTwoSided()) s += " two-sided";
  if (m.IsSmooth()) s += " smooth";
  if (m.GetTiled() != 1) s += " untiled";
  return s;
}

std::string Joined(const std::vector<std::string>& names) {
  if (names.empty()) return "none";
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ",") + n;
  return s;
}

}  // namespace

// The whole archive is read and its directory parsed once, here, so a bad archive fails before any
// texture is asked for. Each later call only searches the directory and parses one picture header
// in memory.
TextureSource ArchiveTextures(const std::optional<std::string>& archivePath) {
  if (!archivePath) {
    // The failure waits until a texture is wanted, so descriptions without textures need no
    // archive, and ReadModelSet can turn it into a picture shown as missing.
    return [](std::string_view file) -> std::unique_ptr<RTexture> {
      throw ToolFailure("the texture " + tools::ShownWord(file) + " needs the archive of its picture (--archive)");
    };
  }
  auto bytes = std::make_shared<std::vector<BYTE>>(tools::ReadWholeFile(*archivePath));
  auto directory = std::make_shared<XElfDirectory>();
  try {
    *directory = ReadElfDirectory(bytes->size(), [&](DWORD offset, DWORD count, BYTE* out) {
      std::memcpy(out, bytes->data() + offset, count);
    });
  } catch (const CException& e) {
    throw ToolFailure(*archivePath + ": not a resource archive (" + e.GetErrorMessage() + ")");
  }
  const std::string path = *archivePath;
  // The function outlives this call and may be copied, so the bytes and the directory are held
  // through shared pointers: copies share one archive, which lives as long as the last of them.
  return [bytes, directory, path](std::string_view file) -> std::unique_ptr<RTexture> {
    const std::string name(file);
    const std::size_t dot = name.find('.');
    // The name is split at its first dot: "12.pcx" gives "12" and "pcx", while "12.old.pcx" gives
    // the kind "old.pcx" and is refused. Without a dot the kind is empty, which is refused as
    // well.
    const std::string number = name.substr(0, dot), kind = dot == std::string::npos ? "" : name.substr(dot + 1);
    char* end = nullptr;
    const long id = std::strtol(number.c_str(), &end, 10);
    const bool pcx = kind == "pcx" || kind == "PCX", flc = kind == "flc" || kind == "FLC";
    // strtol stops at the first character it cannot use, so "12x" leaves end on the x. The empty
    // number needs its own test, because there end already stands on the terminator.
    if (number.empty() || *end != '\0' || (!pcx && !flc))
      throw ToolFailure("the texture " + tools::ShownWord(name) + " is not named \"<id>.pcx\" or \"<id>.flc\"");
    XResType type = 0;
    ResTypeFromText(pcx ? "PCX " : "FLC ", type);
    const XElfEntry* entry = directory->Find(type, LONG(id));
    if (entry == nullptr)
      throw ToolFailure("the texture " + tools::ShownWord(name) + ": " + path + " has no '" + (pcx ? "PCX " : "FLC ") + "' resource " + tools::ShownWord(number));
    const BYTE* data = bytes->data() + entry->offset;
    const std::size_t size = std::size_t(entry->size);
    try {
      if (pcx) {
        const XPcxHeader h = ParsePcxHeader(data, size);
        return std::make_unique<ToolTexture>(name, h.width, h.height);
      }
      const XFlicHeader h = ParseFlicHeader(data, size);
      return std::make_unique<ToolTexture>(name, h.width, h.height);
    } catch (const CException& e) {
      // ReadModelSet catches ToolFailure alone, so the header parser's exception has to be changed
      // into one for an unreadable picture to show as missing in a dump.
      throw ToolFailure("the texture " + tools::ShownWord(name) + ": its picture cannot be read (" + e.GetErrorMessage() + ")");
    }
  };
}

// The first pass gathers materials without duplicates: models using A, B and then B, C give A, B,
// C. A material that no model uses is not written, so a set read back can hold fewer materials
// than the one written while both give the same bytes.
std::vector<BYTE> WriteModelSet(const ModelSet& set) {
  RMemoryStream out;
  RR3DWriter writer(out);
  std::vector<RMaterial*> used;
  for (const RModel* model : set.modelOrder) {
    std::vector<RMaterial*> mine(r3d::kMaxMaterials);
    const int n = model->CollectMaterials(set.materials, mine.data(), r3d::kMaxMaterials);
    for (int i = 0; i < n; ++i)
      if (std::find(used.begin(), used.end(), mine[std::size_t(i)]) == used.end()) used.push_back(mine[std::size_t(i)]);
  }
  for (const RMaterial* m : used) writer.WriteMaterial(*m);
  for (const RModel* model : set.modelOrder) {
    if (!writer.WriteMesh(*model)) throw ToolFailure(std::string("the model \"") + model->GetName() + "\" cannot be written");
    const LONG* x = model->GetMesh()->extras;
    if (x[0] != 0 || x[1] != 0 || x[2] != 0) writer.WriteModelExtra(*model);
  }
  for (const RModelAction* a : set.actionOrder) writer.WriteAction(*a);
  if (!writer.Finish()) throw ToolFailure("the file cannot be written");
  return out.TakeBytes();
}

// The set should be fresh, because the order vectors are built from everything its lists hold.
// chunks may be null, as make passes it. The order vectors are filled only after a successful
// read.
bool ReadModelSet(const std::vector<BYTE>& bytes, const TextureSource& textures, ModelSet& set,
                  std::vector<r3d::ChunkRecord>* chunks, bool weld) {
  RMemoryStream in(bytes);
  r3d::ReadOptions options;
  options.chunks = chunks;
  // A picture the archive does not have keeps its name, with no size.
  options.loadTexture = [&](std::string_view file) -> std::unique_ptr<RTexture> {
    try {
      return textures(file);
    } catch (const ToolFailure&) {
      return std::make_unique<ToolTexture>(file, 0, 0);
    }
  };
  if (ReadR3D(in, &set.models, set.textures, &set.materials, &set.actions, weld, &options) != 1) return false;
  set.materialOrder = FileOrder(set.materials);
  set.modelOrder = FileOrder(set.models);
  set.actionOrder = FileOrder(set.actions);
  return true;
}

void DumpModelSet(const ModelSet& set, const std::vector<r3d::ChunkRecord>& chunks, std::ostream& out) {
  for (const r3d::ChunkRecord& c : chunks) out << "chunk " << c.type << ' ' << c.length << (c.read ? " read" : " skipped") << '\n';
  for (const RMaterial* m : set.materialOrder) {
    out << "material " << m->GetName() << " colour " << m->GetColour() << Flags(*m) << " texture ";
    if (const RTexture* t = m->GetTexture()) {
      out << t->GetName() << ' ';
      // Width 0 is the mark ReadModelSet leaves on a texture its source could not make.
      if (t->GetWidth() > 0) {
        out << t->GetWidth() << 'x' << t->GetHeight();
      } else {
        out << "missing";
      }
    } else {
      out << "none";
    }
    out << '\n';
  }
  for (const RModel* model : set.modelOrder) {
    const RMesh* mesh = model->GetMesh();
    std::vector<RMaterial*> used(r3d::kMaxMaterials);
    const int n = model->CollectMaterials(set.materials, used.data(), r3d::kMaxMaterials);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(used[std::size_t(i)]->GetName());
    std::vector<std::string> actions;
    for (const RModelAction* a : set.actionOrder)
      for (int i = 0; i < a->GetNodeCount(); ++i)
        if (model->HasName(a->GetNodeName(i))) {
          // One matching node is enough; leaving the loop here keeps an action with several
          // matching nodes from being listed twice.
          actions.push_back(a->GetName());
          break;
        }
    const char* parent = model->GetParentName();
    out << "model " << model->GetName() << " vertices " << mesh->GetVertexCount() << " polygons "
        << mesh->GetPolygonCount() << " materials " << Joined(names) << " extras " << mesh->extras[0] << ' '
        << mesh->extras[1] << ' ' << mesh->extras[2] << " parent " << (parent[0] != 0 ? parent : "none") << " actions "
        << Joined(actions) << '\n';
  }
  for (const RModelAction* a : set.actionOrder) {
    std::vector<std::string> nodes;
    for (int i = 0; i < a->GetNodeCount(); ++i) nodes.push_back(a->GetNodeName(i));
    out << "action " << a->GetName() << " frames " << a->GetFrameCount() << " nodes " << Joined(nodes) << '\n';
  }
}

namespace {

// The output is written last, after the bytes have passed the round trip, so an earlier failure
// leaves nothing behind. A given archive is read even when the description uses no texture.
int Make(const std::vector<std::string>& args, std::ostream& out) {
  const Arguments a = ParseArguments(args, false);
  const std::vector<BYTE> text = tools::ReadWholeFile(a.words[0], tools::kMaxTextBytes);
  const TextureSource textures = ArchiveTextures(a.archive);
  ModelSet set;
  ParseDescription(std::string(text.begin(), text.end()), a.words[0], textures, set);
  const std::vector<BYTE> file = WriteModelSet(set);
  ModelSet back;
  if (!ReadModelSet(file, textures, back, nullptr) || WriteModelSet(back) != file)
    throw ToolFailure("the file written does not read back as itself");
  tools::WriteFileAtomically(a.words[1], file);
  out << a.words[1] << ": " << set.modelOrder.size() << " models, " << set.materialOrder.size() << " materials, "
      << set.actionOrder.size() << " actions, " << file.size() << " bytes\n";
  return 0;
}

// A texture missing from the archive does not stop the dump, but an archive that cannot be read
// does: ArchiveTextures throws before ReadModelSet and its catch are reached.
int Dump(const std::vector<std::string>& args, std::ostream& out) {
  const Arguments a = ParseArguments(args, true);
  const std::vector<BYTE> file = tools::ReadWholeFile(a.words[0]);
  TextureSource archive = ArchiveTextures(a.archive);
  ModelSet set;
  std::vector<r3d::ChunkRecord> chunks;
  if (!ReadModelSet(file, archive, set, &chunks, a.weld))
    throw ToolFailure(a.words[0] + ": not a good .r3d file (the program's reader refuses it)");
  DumpModelSet(set, chunks, out);
  return 0;
}

}  // namespace

// Make and Dump return only 0; bad input and wrong usage leave them as ToolFailure and
// ToolUsageError, which end as exit status 1 and 2.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return tools::RunToolCommand("modeltool", kHelp.c_str(), {{"make", Make}, {"dump", Dump}}, args, out, err);
}

}  // namespace modeltool
