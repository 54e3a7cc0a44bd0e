// Writes an R3D file chunk by chunk: the header's room first, the chunks, then the header with
// the count of chunks written. WriteR3D writes one model with it; modeltool writes several
// models, their extras and actions into one file.
#pragma once
#include "engine3d/models/RR3DFormat.h"

#include <cstdint>
#include <vector>

class RR3DWriter {
 public:
  // Remembers the stream's position and leaves room for the header.
  explicit RR3DWriter(RR3DStream& stream);

  bool WriteMaterial(const RMaterial& material);
  // The mesh chunk of the model: its polygons in the order of their ids (pieces of a split
  // polygon, which share its id, in tree order), each naming its material when that is among
  // the materials written, else "DEFAULT". False when the model has no polygons.
  bool WriteMesh(const RModel& model);
  bool WriteModelExtra(const RModel& model);
  bool WriteAction(const RModelAction& action);
  // Writes the header (the chunk count of what was written) and moves to the end.
  bool Finish();

  bool Good() const { return good_; }
  int GetChunkCount() const { return int(chunks_); }
  const std::vector<const RMaterial*>& GetMaterialsWritten() const { return materials_; }

 private:
  bool Put(const void* data, std::size_t size);
  bool PutWord(DWORD v);
  bool PutName(const char* name);
  bool PutMatrix(const RMatrix& m);
  bool ChunkHeader(DWORD type, std::uint64_t length);

  RR3DStream& stream_;
  std::uint64_t start_ = 0;
  DWORD chunks_ = 0;
  bool good_ = true;
  std::vector<const RMaterial*> materials_;
};
