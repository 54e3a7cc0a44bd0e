/*
 * Gives the command line its draw command: it reads a recipe and the files it includes, has
 * DrawRecipe draw it and writes the result as an indexed PNG. Draw supplies the callback through
 * which the recipe reader opens includes, and that callback also records each path, so a
 * dependency file can list the inputs afterwards.
 */
#include "tools/pictool/PicTool.h"

#include "tools/common/ToolCommands.h"
#include "tools/common/ToolFiles.h"
#include "tools/png/PngFile.h"
#include "tools/pictool/PicRecipe.h"
#include "tools/common/ToolWords.h"

#include <filesystem>
#include <map>
#include <ostream>

namespace pictool {
namespace {

namespace fs = std::filesystem;
using tools::ToolFailure;
using tools::ToolUsageError;

constexpr const char kHelp[] =
    "pictool draw RECIPE OUTPUT.png [--font NAME=FILE]... [--depfile FILE]\n"
    "  draws the recipe into an 8-bit indexed PNG\n";

std::string ReadText(const std::string& path) {
  const std::vector<BYTE> bytes = tools::ReadWholeFile(path, tools::kMaxTextBytes);
  return std::string(bytes.begin(), bytes.end());
}

// "make" escapes of a path in a dependency file.
std::string DepPath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

int Draw(const std::vector<std::string>& args, std::ostream&) {
  std::vector<std::string> positional;
  RecipeSources sources;
  std::string depfile;
  // Starts at 1 because args[0] is not one of the command's operands.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--font" || args[i] == "--depfile") {
      if (i + 1 >= args.size()) throw ToolUsageError(args[i] + " needs a value");
      const std::string value = args[++i];
      if (args[i - 1] == "--depfile") {
        depfile = value;
        continue;
      }
      const std::size_t eq = value.find('=');
      // Splits at the first '=', so the file part may contain more of them. A repeated font name
      // takes the last file given.
      if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) throw ToolUsageError("--font takes NAME=FILE");
      sources.fonts[value.substr(0, eq)] = value.substr(eq + 1);
    } else if (!args[i].empty() && args[i][0] == '-') {
      throw ToolUsageError("unknown option " + tools::ShownWord(args[i]));
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) throw ToolUsageError("draw takes a recipe and an output");
  const std::string recipePath = positional[0];
  std::vector<std::string> read{recipePath};
  std::map<std::string, std::string> pathOf{{recipePath, recipePath}};
  // The reader names the including recipe as its include line wrote it, so pathOf leads from that
  // name to the opened path. If art/main.pic includes sub/a.pic and that includes b.pic, the last
  // is read from art/sub/b.pic. The captured locals live as long as the drawing does.
  sources.read = [&](const std::string& including, const std::string& name) {
    const auto it = pathOf.find(including);
    const fs::path base = it != pathOf.end() ? fs::path(it->second).parent_path() : fs::path(recipePath).parent_path();
    const std::string path = (base / name).string();
    pathOf[name] = path;
    read.push_back(path);
    return ReadText(path);
  };
  const DrawnPicture picture = DrawRecipe(ReadText(recipePath), recipePath, sources);
  // Lists the fonts given on the command line, whether or not the recipe used them.
  for (const auto& [name, font] : sources.fonts) read.push_back(font);
  tools::WriteFileAtomically(positional[1], tools::EncodeIndexedPng(picture.pixels, picture.width, picture.height,
                                                                    picture.palette));
  // Reached after the picture is written, so a failed drawing leaves the dependency file
  // untouched.
  if (!depfile.empty()) {
    std::string rule = DepPath(positional[1]) + ":";
    for (const std::string& path : read) rule += " \\\n  " + DepPath(fs::absolute(path).string());
    rule += "\n";
    tools::WriteFileAtomically(depfile, std::vector<BYTE>(rule.begin(), rule.end()));
  }
  return 0;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return tools::RunToolCommand("pictool", kHelp, {{"draw", Draw}}, args, out, err);
}

}  // namespace pictool
