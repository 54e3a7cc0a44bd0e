/*
 * Turns materials, a mesh, its extra words and keyframed actions into little-endian chunks on a
 * stream. Each chunk method works out the chunk's byte length first and puts it with the type,
 * then puts the body piece by piece through Put. One flag, good_, carries a failure through every
 * later call, so the methods test it mainly at their ends. Materials must be written before the
 * mesh, since WriteMesh names only those already recorded, and Finish must come last because the
 * header holds the chunk count.
 */
#include "engine3d/models/RR3DWriter.h"

#include "engine3d/maths/RMatrix.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RModelAction.h"
#include "engine3d/models/RR3DStream.h"
#include "engine3d/models/RRendererTables.h"
#include "engine3d/models/RTexture.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Stores the low byte first by shifting, so the bytes come out the same whatever the host's own
// order.
void PutLE(BYTE* at, DWORD v) {
  at[0] = BYTE(v), at[1] = BYTE(v >> 8), at[2] = BYTE(v >> 16), at[3] = BYTE(v >> 24);
}

}  // namespace

RR3DWriter::RR3DWriter(RR3DStream& stream) : stream_(stream) {
  start_ = stream_.Tell();
  good_ = stream_.Seek(start_ + r3d::kHeaderBytes);
}

bool RR3DWriter::Put(const void* data, std::size_t size) {
  // After one failure nothing more reaches the stream and good_ stays false, which is why callers
  // may ignore the result of single puts.
  if (good_) good_ = stream_.Write(data, size);
  return good_;
}

bool RR3DWriter::PutWord(DWORD v) {
  BYTE b[4];
  PutLE(b, v);
  return Put(b, 4);
}

bool RR3DWriter::PutName(const char* name) {
  // The field starts as zeros, so a short name is padded and a null name becomes a field of zeros.
  std::array<BYTE, r3d::kNameBytes> field{};
  if (name != nullptr) std::memcpy(field.data(), name, strnlen(name, RNamedObj::kMaxNameLength));
  return Put(field.data(), field.size());
}

// The identity word comes first, then the elements row by row: m[3][1] lands at byte 4 + 48 + 4 =
// 56.
bool RR3DWriter::PutMatrix(const RMatrix& m) {
  BYTE b[r3d::kMatrixBytes];
  PutLE(b, DWORD(m.identity));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) PutLE(b + 4 + 16 * r + 4 * c, DWORD(m.m[r][c]));
  return Put(b, sizeof b);
}

bool RR3DWriter::ChunkHeader(DWORD type, std::uint64_t length) {
  // The length is stored in 32 bits. A longer chunk is refused before its type is written, and the
  // cleared good_ stops its body too.
  if (length > 0xFFFFFFFFu) return good_ = false;
  PutWord(type);
  return PutWord(DWORD(length));
}

bool RR3DWriter::WriteMaterial(const RMaterial& material) {
  ChunkHeader(r3d::kMaterial, r3d::kMaterialBytes);
  PutName(material.GetName());
  // The renderer palette's colour of the index, so that a reader that matches colours (an
  // index whose low byte is 255) finds the same entry.
  const int index = material.GetColour() & 0xFF;
  const BYTE* palette = GetRendererPalette();
  // An entry is three bytes, so index 10 takes palette bytes 30 to 32; the index itself goes into
  // the fifth byte.
  BYTE colour[8] = {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2], 0, BYTE(index), 0, 0, 0};
  Put(colour, sizeof colour);
  PutWord(0);
  DWORD flags = 0;
  if (material.IsTwoSided()) flags |= r3d::kTwoSided;
  if (material.IsSmooth()) flags |= r3d::kSmooth;
  if (material.GetTiled() == 1) flags |= r3d::kTiled;
  PutWord(flags);
  const RTexture* texture = material.GetTexture();
  PutName(texture != nullptr ? texture->GetName() : "");
  // Recorded only once the whole chunk is out, so that the mesh never names a material whose chunk
  // failed.
  if (good_) {
    ++chunks_;
    materials_.push_back(&material);
  }
  return good_;
}

bool RR3DWriter::WriteMesh(const RModel& model) {
  RMesh* mesh = model.GetMesh();
  // This refusal leaves good_ as it was, so the writer can go on with other chunks.
  if (mesh == nullptr || mesh->GetPolygonCount() == 0) return false;
  // Every polygon the mesh holds, by id; a BSP build's pieces share their polygon's id and
  // follow one another in tree order, so nothing is lost and the count is the mesh's own.
  std::vector<RPolygon*> polygons = mesh->PolygonsInOrder();
  std::stable_sort(polygons.begin(), polygons.end(), [](const RPolygon* a, const RPolygon* b) { return a->id < b->id; });
  // Counted in 64 bits so that the length of a huge mesh reaches ChunkHeader unwrapped.
  const std::uint64_t v = std::uint64_t(mesh->GetVertexCount()), p = polygons.size();
  ChunkHeader(r3d::kMesh, r3d::kMeshHeadBytes + r3d::kVertexBytes * v + r3d::kPolygonBytes * p);
  PutName(model.GetName());
  PutName(model.GetParentName());
  PutMatrix(mesh->GetTransform());
  PutWord(DWORD(v));
  PutWord(DWORD(p));
  std::vector<BYTE> block(std::size_t(v) * 12);
  const RPoint3* vertices = mesh->GetVertices();
  for (std::size_t i = 0; i < v; ++i) {
    PutLE(&block[12 * i], DWORD(vertices[i].x));
    PutLE(&block[12 * i + 4], DWORD(vertices[i].y));
    PutLE(&block[12 * i + 8], DWORD(vertices[i].z));
  }
  Put(block.data(), block.size());
  block.assign(std::size_t(v) * 8, 0);
  const RPoint2* coords = mesh->GetTexCoords();
  for (std::size_t i = 0; i < v; ++i) {
    PutLE(&block[8 * i], DWORD(coords[i].x));
    PutLE(&block[8 * i + 4], DWORD(coords[i].y));
  }
  Put(block.data(), block.size());
  for (const RPolygon* polygon : polygons) {
    BYTE record[r3d::kPolygonBytes] = {};
    const RMaterial* m = polygon->material;
    // Materials are matched by address, not by name.
    const bool written = m != nullptr && std::find(materials_.begin(), materials_.end(), m) != materials_.end();
    const char* name = written ? m->GetName() : r3d::kDefaultMaterial;
    std::memcpy(record + 4, name, strnlen(name, RNamedObj::kMaxNameLength));
    // The clamp keeps the index loop inside the record; slots past the count stay zero.
    const int n = std::clamp<int>(polygon->count, 0, RPolygon::kMaxVertices);
    PutLE(record + 20, DWORD(n));
    for (int k = 0; k < n; ++k) PutLE(record + 24 + 4 * k, DWORD(polygon->indices[k]));
    if (!Put(record, sizeof record)) break;
  }
  if (good_) ++chunks_;
  return good_;
}

bool RR3DWriter::WriteModelExtra(const RModel& model) {
  const RMesh* mesh = model.GetMesh();
  ChunkHeader(r3d::kModelExtra, r3d::kModelExtraBytes);
  PutName(model.GetName());
  for (int i = 0; i < 3; ++i) PutWord(DWORD(mesh != nullptr ? mesh->extras[i] : 0));
  if (good_) ++chunks_;
  return good_;
}

bool RR3DWriter::WriteAction(const RModelAction& action) {
  const std::uint64_t f = std::uint64_t(action.GetFrameCount()), n = std::uint64_t(action.GetNodeCount());
  // Names are stored once per node, matrices once per node and frame: 2 frames of 3 nodes take 3
  // names and 6 matrices.
  ChunkHeader(r3d::kAction, r3d::kActionHeadBytes + r3d::kNameBytes * n + r3d::kMatrixBytes * f * n);
  PutName(action.GetName());
  PutWord(DWORD(f));
  PutWord(DWORD(n));
  for (std::uint64_t i = 0; i < n; ++i) PutName(action.GetNodeName(int(i)));
  const RMatrix* keys = action.GetKeys();
  for (std::uint64_t k = 0; k < f * n && good_; ++k) PutMatrix(keys[k]);
  if (good_) ++chunks_;
  return good_;
}

bool RR3DWriter::Finish() {
  if (!good_) return false;
  // The stream must still stand behind the last chunk here, because this position is restored
  // after the header is written.
  const std::uint64_t end = stream_.Tell();
  BYTE header[r3d::kHeaderBytes];
  PutLE(header, r3d::kMagic);
  PutLE(header + 4, r3d::kNativeOrder);
  PutLE(header + 8, r3d::kVersion);
  PutLE(header + 12, chunks_);
  good_ = stream_.Seek(start_) && stream_.Write(header, sizeof header) && stream_.Seek(end);
  return good_;
}

// Answers 1 on success and 0 on failure. With a null material list no material chunk is written,
// so every polygon gets the default name.
int WriteR3D(RR3DStream& stream, const RModel& model, const RMaterialList* materials) {
  const RMesh* mesh = model.GetMesh();
  RR3DWriter writer(stream);
  if (!writer.Good() || mesh == nullptr || mesh->GetPolygonCount() == 0) return 0;
  if (materials != nullptr) {
    std::array<RMaterial*, r3d::kMaxMaterials> used{};
    const int n = model.CollectMaterials(*materials, used.data(), r3d::kMaxMaterials);
    for (int i = 0; i < n; ++i)
      if (!writer.WriteMaterial(*used[std::size_t(i)])) return 0;
  }
  return writer.WriteMesh(model) && writer.Finish() ? 1 : 0;
}
