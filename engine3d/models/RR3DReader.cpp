// ReadR3D in two passes: the whole file is read and checked into plain records first, and only
// a file found good is turned into materials, textures, models and actions, chunk by chunk in
// file order (so a mesh finds the materials of the chunks before it, an extra the models).
#include "engine3d/maths/RMatrix.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RMesh.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RModelAction.h"
#include "engine3d/models/RR3DFormat.h"
#include "engine3d/models/RR3DStream.h"
#include "engine3d/models/RRendererTables.h"
#include "engine3d/models/RTexture.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <variant>

namespace {

using Name = std::string;

struct MaterialRecord {
  Name name;
  BYTE colour[3] = {};
  WORD index = 0;
  DWORD flags = 0;
  Name texture;
};

struct MeshRecord {
  Name name;
  Name parent;
  std::vector<RPoint3> vertices;
  std::vector<RPoint2> coords;
  struct Polygon {
    Name material;
    LONG count = 0;
    std::array<LONG, RPolygon::kMaxVertices> indices{};
  };
  std::vector<Polygon> polygons;
};

struct ActionRecord {
  Name name;
  int frames = 0;
  int nodes = 0;
  std::vector<char> nodeNames;  // 16 bytes a node
  std::vector<RMatrix> keys;
};

struct ExtraRecord {
  Name name;
  LONG values[3] = {};
};

using Chunk = std::variant<std::monostate, MaterialRecord, MeshRecord, ActionRecord, ExtraRecord>;

// A name field: at most 15 characters, whatever the field holds after them.
Name NameOf(const BYTE* field) {
  const char* text = reinterpret_cast<const char*>(field);
  // The length search stops after 15 bytes, so a field without a closing zero is not read past its
  // end.
  return Name(text, strnlen(text, RNamedObj::kMaxNameLength));
}

// Reads and checks the whole stream into records without touching a list. The chunk parsers answer
// false both for a chunk that is not wanted and for a bad file; failed_ tells the two apart, so a
// failure has to go through Fail.
class R3DParser {
 public:
  R3DParser(RR3DStream& stream, bool wantMeshes, bool wantExtras, bool wantActions, bool wantMaterials)
      : stream_(stream), wantMeshes_(wantMeshes), wantExtras_(wantExtras), wantActions_(wantActions),
        wantMaterials_(wantMaterials) {}

  bool Parse(std::vector<Chunk>& chunks, std::vector<r3d::ChunkRecord>& records) {
    size_ = stream_.Size();
    position_ = stream_.Tell();
    BYTE header[r3d::kHeaderBytes];
    if (!ReadExactly(header, sizeof header)) return false;
    // The order word is read while swap_ is still false, and the words after it depend on the
    // result. Bytes 00 00 00 01 read as 0x01000000, not 1, so swapping goes on, and magic bytes 12
    // 34 56 78 then give 0x12345678.
    swap_ = Word(header + 4) != r3d::kNativeOrder;
    if (Word(header) != r3d::kMagic || Word(header + 8) != r3d::kVersion) return false;
    const DWORD count = Word(header + 12);
    // Every chunk has its 8-byte header: a count the file cannot hold is refused at once.
    if (std::uint64_t(count) * r3d::kChunkHeaderBytes > Left()) return false;
    for (DWORD i = 0; i < count; ++i) {
      BYTE head[r3d::kChunkHeaderBytes];
      if (!ReadExactly(head, sizeof head)) return false;
      const DWORD type = Word(head), length = Word(head + 4);
      // No chunk may claim more than the stream still holds, whatever its type.
      if (length > Left()) return false;
      Chunk chunk;
      bool read = true;
      switch (type) {
        case r3d::kMaterial: read = ParseMaterial(length, chunk); break;
        case r3d::kMesh: read = ParseMesh(length, chunk); break;
        case r3d::kAction: read = ParseAction(length, chunk); break;
        case r3d::kModelExtra: read = ParseExtra(length, chunk); break;
        // An unknown type that could be skipped counts as not read, which is no failure.
        default: read = Skip(length) ? false : Fail(); break;
      }
      // read may be false for a good chunk, so only failed_ ends the parse.
      if (failed_) return false;
      records.push_back({type, length, read});
      // An unread chunk is stored as monostate, keeping chunks and records in step.
      chunks.push_back(std::move(chunk));
    }
    return true;
  }

 private:
  // Answering 0 for a position beyond the size avoids an unsigned wrap to a huge remainder.
  std::uint64_t Left() const { return position_ <= size_ ? size_ - position_ : 0; }
  bool Fail() { return failed_ = true, false; }

  bool ReadExactly(void* buffer, std::size_t n) {
    // A short read fails like a missing one, and position_ moves only after success, so it stays
    // in step with the stream.
    if (n > Left() || stream_.Read(buffer, n) != n) return Fail();
    position_ += n;
    return true;
  }
  bool Skip(std::uint64_t n) {
    if (n > Left() || !stream_.Seek(position_ + n)) return Fail();
    position_ += n;
    return true;
  }

  DWORD Word(const BYTE* at) const {
    // Building the word from single bytes gives the same value on a host of either byte order.
    const DWORD le = DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24;
    return swap_ ? __builtin_bswap32(le) : le;
  }
  LONG Long(const BYTE* at) const { return LONG(Word(at)); }
  WORD Half(const BYTE* at) const {
    const WORD le = WORD(at[0] | at[1] << 8);
    return swap_ ? WORD(le >> 8 | le << 8) : le;
  }
  RMatrix Matrix(const BYTE* at) const {
    RMatrix m;
    m.identity = Long(at);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) m.m[r][c] = Long(at + 4 + 16 * r + 4 * c);
    return m;
  }

  bool ParseMaterial(DWORD length, Chunk& chunk) {
    BYTE b[r3d::kMaterialBytes];
    if (length != r3d::kMaterialBytes || !ReadExactly(b, sizeof b)) return Fail();
    MaterialRecord m;
    m.name = NameOf(b);
    std::memcpy(m.colour, b + 16, 3);
    m.index = Half(b + 20);
    m.flags = Word(b + 28);
    m.texture = NameOf(b + 32);
    // This test comes after the read so that the stream already stands at the next chunk.
    if (!wantMaterials_) return false;
    chunk = std::move(m);
    return true;
  }

  bool ParseMesh(DWORD length, Chunk& chunk) {
    BYTE head[r3d::kMeshHeadBytes];
    if (length < r3d::kMeshHeadBytes || !ReadExactly(head, sizeof head)) return Fail();
    const LONG v = Long(head + 100), p = Long(head + 104);
    if (v < 0 || p < 0) return Fail();
    const std::uint64_t body = std::uint64_t(r3d::kVertexBytes) * std::uint64_t(v) +
                               std::uint64_t(r3d::kPolygonBytes) * std::uint64_t(p);
    // The counts must account for the chunk's length exactly, and this is settled before memory is
    // taken for them. 4 vertices and 1 polygon need 108 + 80 + 152 = 340 bytes.
    if (r3d::kMeshHeadBytes + body != length || body > Left()) return Fail();
    std::vector<BYTE> block(static_cast<std::size_t>(body));
    if (!ReadExactly(block.data(), block.size())) return false;
    MeshRecord m;
    m.name = NameOf(head);
    m.parent = NameOf(head + 16);
    m.vertices.resize(std::size_t(v));
    m.coords.resize(std::size_t(v));
    const BYTE* at = block.data();
    // All positions come first, then all texture coordinates, then the polygons, with at moving
    // through the block.
    for (auto& vertex : m.vertices) vertex = {Long(at), Long(at + 4), Long(at + 8)}, at += 12;
    for (auto& coord : m.coords) coord = {Long(at), Long(at + 4)}, at += 8;
    m.polygons.resize(std::size_t(p));
    for (auto& polygon : m.polygons) {
      polygon.material = NameOf(at + 4);
      polygon.count = Long(at + 20);
      // The count bounds the writes into the 32-entry array below, so it is checked before the
      // loop.
      if (polygon.count < 3 || polygon.count > RPolygon::kMaxVertices) return Fail();
      for (LONG k = 0; k < polygon.count; ++k) {
        const LONG index = Long(at + 24 + 4 * k);
        if (index < 0 || index >= v) return Fail();
        polygon.indices[std::size_t(k)] = index;
      }
      // A polygon takes 24 + 4 * 32 = 152 bytes however few indices it uses, so a triangle is
      // stepped over in full too.
      at += r3d::kPolygonBytes;
    }
    // A mesh that is not wanted has still been checked in full, so a bad index fails the file even
    // when no models are read.
    if (!wantMeshes_) return false;
    chunk = std::move(m);
    return true;
  }

  bool ParseAction(DWORD length, Chunk& chunk) {
    BYTE head[r3d::kActionHeadBytes];
    if (length < r3d::kActionHeadBytes || !ReadExactly(head, sizeof head)) return Fail();
    const LONG f = Long(head + 16), n = Long(head + 20);
    if (f < 0 || n < 0) return Fail();
    const std::uint64_t body = std::uint64_t(r3d::kNameBytes) * std::uint64_t(n) +
                               std::uint64_t(r3d::kMatrixBytes) * std::uint64_t(f) * std::uint64_t(n);
    if (r3d::kActionHeadBytes + body != length || body > Left()) return Fail();
    // Unlike a mesh, an action that is not wanted is passed over unread once its size fits.
    if (!wantActions_) return Skip(body) ? false : Fail();
    std::vector<BYTE> block(static_cast<std::size_t>(body));
    if (!ReadExactly(block.data(), block.size())) return false;
    ActionRecord a;
    a.name = NameOf(head);
    a.frames = int(f);
    a.nodes = int(n);
    a.nodeNames.assign(std::size_t(n) * r3d::kNameBytes, 0);
    for (LONG i = 0; i < n; ++i) {
      // Going through NameOf into a zeroed array drops whatever followed a name in its field and
      // leaves a closing zero after each.
      const Name node = NameOf(block.data() + r3d::kNameBytes * std::size_t(i));
      std::memcpy(&a.nodeNames[r3d::kNameBytes * std::size_t(i)], node.data(), node.size());
    }
    const BYTE* keys = block.data() + r3d::kNameBytes * std::size_t(n);
    a.keys.resize(std::size_t(f) * std::size_t(n));
    // Keys lie frame by frame: with 2 nodes, key 5 is node 1 of frame 2.
    for (std::size_t k = 0; k < a.keys.size(); ++k) a.keys[k] = Matrix(keys + r3d::kMatrixBytes * k);
    chunk = std::move(a);
    return true;
  }

  bool ParseExtra(DWORD length, Chunk& chunk) {
    BYTE b[r3d::kModelExtraBytes];
    if (length != r3d::kModelExtraBytes || !ReadExactly(b, sizeof b)) return Fail();
    ExtraRecord e;
    e.name = NameOf(b);
    for (int i = 0; i < 3; ++i) e.values[i] = Long(b + 16 + 4 * i);
    if (!wantExtras_) return false;
    chunk = std::move(e);
    return true;
  }

  RR3DStream& stream_;
  bool wantMeshes_, wantExtras_, wantActions_, wantMaterials_;
  bool swap_ = false;
  bool failed_ = false;
  std::uint64_t size_ = 0;
  // Counted from the start of the stream, not of the file's header, because Skip seeks with it.
  std::uint64_t position_ = 0;
};

// Turns records into engine objects, one call operator per record type, chosen by std::visit. Each
// object is finished before its list takes it over. The lists belong to the caller and, apart from
// textures, may be null.
class R3DBuilder {
 public:
  R3DBuilder(RModelList* models, RTextureList& textures, RMaterialList* materials, RModelActionList* actions,
             bool weld, r3d::TextureLoader load)
      : models_(models), textures_(textures), materials_(materials), actions_(actions), weld_(weld),
        load_(std::move(load)) {}

  void operator()(const std::monostate&) {}

  void operator()(const MaterialRecord& r) {
    // The first material of a name wins: a repeated one is dropped, and its texture is not loaded.
    if (materials_ == nullptr || materials_->FindByName(r.name) != nullptr) return;
    RTexture* texture = nullptr;
    if (!r.texture.empty()) {
      texture = textures_.FindByName(r.texture);
      if (texture == nullptr) {
        std::unique_ptr<RTexture> made = load_ ? load_(r.texture) : nullptr;
        // A later material can share this texture only if the loader named it so that the search
        // above finds it. If loading fails, the material goes without.
        if (made) texture = textures_.Add(std::move(made));
      }
    }
    // A low byte of 0xFF asks for the palette entry nearest to the colour, so 0x00FF and 0x01FF
    // both do, while 0x0012 is used as 18.
    const int index = (r.index & 0xFF) == 0xFF ? NearestPaletteIndex(r.colour[0], r.colour[1], r.colour[2]) : r.index;
    auto material = std::make_unique<RMaterial>();
    material->Set(r.name, index, 0, 0, (r.flags & r3d::kSmooth) != 0, (r.flags & r3d::kTwoSided) != 0,
                  (r.flags & r3d::kTiled) != 0 ? 1 : 0, 255, texture);
    materials_->Add(std::move(material));
  }

  void operator()(const MeshRecord& r) {
    if (models_ == nullptr || materials_ == nullptr) return;
    auto model = std::make_unique<RModel>();
    model->SetMesh(r.name, r.vertices.data(), r.coords.data(), int(r.vertices.size()));
    model->SetParentName(r.parent);
    // The search ignores case, so this finds a material named DEFAULT. It may be null, and
    // polygons with an unknown material then get none.
    RMaterial* fallback = materials_->FindByName("default");
    for (const auto& polygon : r.polygons) {
      RMaterial* material = materials_->FindByName(polygon.material);
      model->AddPolygon(material != nullptr ? material : fallback, polygon.indices.data(), int(polygon.count));
    }
    RMesh* mesh = model->GetMesh();
    if (weld_) {
      // Welding has to come first: merging finds a shared edge by equal vertex indices, not by
      // equal positions.
      mesh->WeldVertices();
      mesh->MergeCoplanarPolygons();
    }
    // This gives the mesh its planes whether or not it was welded.
    mesh->ComputePlanes();
    models_->Add(std::move(model));
  }

  void operator()(const ActionRecord& r) {
    if (actions_ == nullptr) return;
    auto action = std::make_unique<RModelAction>();
    action->Set(r.name, r.frames, r.nodes, r.nodeNames.data(), r.keys.data());
    actions_->Add(std::move(action));
  }

  void operator()(const ExtraRecord& r) {
    if (models_ == nullptr) return;
    // Additions go to the front of the list, so among models of one name the extra reaches the one
    // added last.
    if (RModel* model = models_->FindByName(r.name); model != nullptr && model->GetMesh() != nullptr)
      std::copy(r.values, r.values + 3, model->GetMesh()->extras);
  }

 private:
  RModelList* models_;
  RTextureList& textures_;
  RMaterialList* materials_;
  RModelActionList* actions_;
  bool weld_;
  r3d::TextureLoader load_;
};

}  // namespace

// Reverses each 4-byte word by exchanging its outer and inner bytes, 01 02 03 04 becoming 04 03 02
// 01; a second call restores the key.
void SwapActionKey(BYTE* key) {
  for (std::size_t i = 0; i < r3d::kMatrixBytes; i += 4) {
    std::swap(key[i], key[i + 3]);
    std::swap(key[i + 1], key[i + 2]);
  }
}

int ReadR3D(RR3DStream& stream, RModelList* models, RTextureList& textures, RMaterialList* materials,
            RModelActionList* actions, bool weld, const r3d::ReadOptions* options) {
  std::vector<Chunk> chunks;
  std::vector<r3d::ChunkRecord> records;
  // These flags match the builder's null checks: a mesh needs the material list as well as the
  // model list, an extra only the models.
  R3DParser parser(stream, models != nullptr && materials != nullptr, models != nullptr, actions != nullptr,
                   materials != nullptr);
  // The lists are first touched after this point, so a bad file adds nothing.
  if (!parser.Parse(chunks, records)) return 0;
  R3DBuilder build(models, textures, materials, actions, weld, options != nullptr ? options->loadTexture : nullptr);
  // File order matters here, because meshes look up materials and extras look up models already
  // added.
  for (const Chunk& chunk : chunks) std::visit(build, chunk);
  if (options != nullptr && options->chunks != nullptr) *options->chunks = std::move(records);
  return 1;
}
