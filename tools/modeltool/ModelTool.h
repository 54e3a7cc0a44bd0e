// modeltool: ".r3d" model files from text descriptions, and what the program's reader builds
// of a file. Its reader and writer are the engine's own (engine3d/models/RR3DFormat.h).
#pragma once
#include "engine3d/models/RR3DFormat.h"
#include "tools/modeltool/ModelDescription.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace modeltool {

// Textures from the pictures of an ".elf" archive: "<id>.pcx" a 'PCX ' and "<id>.flc" a 'FLC '
// resource, their sizes from their headers; tools::ToolFailure when the archive has none.
// Without an archive every texture fails.
TextureSource ArchiveTextures(const std::optional<std::string>& archivePath);

// The file of a set: every material its models use (in order of first use), then each model's
// mesh chunk and, when any extra is not 0, its model-extra chunk, then the actions.
std::vector<BYTE> WriteModelSet(const ModelSet& set);

// Reads a file through the engine's reader into the set (in file order), welding when asked;
// false for a bad file. A texture the source cannot make keeps its name and has no size.
bool ReadModelSet(const std::vector<BYTE>& bytes, const TextureSource& textures, ModelSet& set,
                  std::vector<r3d::ChunkRecord>* chunks, bool weld = false);

// The lines "modeltool dump" prints of a set read with its chunks.
void DumpModelSet(const ModelSet& set, const std::vector<r3d::ChunkRecord>& chunks, std::ostream& out);

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace modeltool
