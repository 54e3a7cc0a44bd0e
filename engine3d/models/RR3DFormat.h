// The ".r3d" model file format (".act" files hold action chunks in the same format): a 16-byte
// header (magic, byte-order word, version, chunk count) and chunks of an 8-byte header (type,
// body length) and a body. Types: 1 material (48 bytes), 2 mesh (108 + 20 V + 152 P), 3 action
// (24 + 16 N + 68 F N), 4 model extra (28); a reader skips any other type by its length. Files
// are written least significant byte first with byte-order word 1; a reader that finds another
// word swaps every 32-bit and 16-bit field (names and bytes never). Names are 16-byte fields of
// at most 15 characters and a zero.
//
// Files are written by users (robots) and read again by the galleries, so the reader trusts
// nothing: counts, vertex counts (3 to 32), vertex indices and chunk lengths are checked against
// each other and the file in 64-bit arithmetic, and a bad file fails with 0 having built
// nothing (the whole file is checked before the first object is made).
#pragma once
#include "engine3d/models/RNamedObjList.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class RMaterial;
class RModel;
class RModelAction;
class RR3DStream;
class RTexture;
struct RMatrix;

namespace r3d {

inline constexpr DWORD kMagic = 0x12345678;
inline constexpr DWORD kNativeOrder = 1;
inline constexpr DWORD kVersion = 1;
inline constexpr std::size_t kHeaderBytes = 16;
inline constexpr std::size_t kChunkHeaderBytes = 8;
inline constexpr std::size_t kNameBytes = 16;
inline constexpr std::size_t kMatrixBytes = 68;

enum ChunkType : DWORD { kMaterial = 1, kMesh = 2, kAction = 3, kModelExtra = 4 };

inline constexpr DWORD kMaterialBytes = 48;
inline constexpr DWORD kMeshHeadBytes = 108;
inline constexpr DWORD kVertexBytes = 20;  // position (12) and texture coordinates (8)
inline constexpr DWORD kPolygonBytes = 152;
inline constexpr DWORD kActionHeadBytes = 24;
inline constexpr DWORD kModelExtraBytes = 28;

// Material flags.
inline constexpr DWORD kTwoSided = 1;
inline constexpr DWORD kSmooth = 2;
inline constexpr DWORD kTiled = 4;

// The most materials one model's file holds.
inline constexpr int kMaxMaterials = 500;
// What a polygon whose material was not written is given.
inline constexpr char kDefaultMaterial[] = "DEFAULT";

// One chunk as the reader met it: read, or skipped (another type, or no list to read it into).
struct ChunkRecord {
  DWORD type = 0;
  DWORD length = 0;
  bool read = false;
};

// Makes a texture from a material's texture file name ("12.pcx", "12.flc"); null when it
// cannot. The program's loader is the texture library's (ResourceTextureLoader in
// RTextureFactory.h); without one, materials get no texture.
using TextureLoader = std::function<std::unique_ptr<RTexture>(std::string_view fileName)>;

struct ReadOptions {
  TextureLoader loadTexture;            // empty: no textures
  std::vector<ChunkRecord>* chunks = nullptr;  // when given, every chunk of a good file
};

}  // namespace r3d

// Byte-swaps the 17 words (identity flag and 16 entries) of a 68-byte action key in place.
void SwapActionKey(BYTE* key);

// Reads an R3D stream from its current position into the lists given: materials (with their
// textures, found in or added to the texture list), models and actions. A chunk whose list is
// null is skipped. With weld, every mesh read is welded and its coplanar polygons merged.
// Answers 1, or 0 for a bad or short file, which then adds nothing to any list.
int ReadR3D(RR3DStream& stream, RModelList* models, RTextureList& textures, RMaterialList* materials,
            RModelActionList* actions, bool weld, const r3d::ReadOptions* options = nullptr);

// Writes one complete R3D file for the model at the stream's position: the materials of its
// polygons that are in the list (at most 500, in order of first use), then its mesh. Answers 1,
// or 0 when the model has no polygons or a write failed (the header is then not written; the
// caller discards what was written).
int WriteR3D(RR3DStream& stream, const RModel& model, const RMaterialList* materials);
