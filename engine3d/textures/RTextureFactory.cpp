/*
 * Makes textures from resource ids or file names and turns a CException along the way into a null
 * result. LoadTextureFile picks the kind by extension and hands over to the two typed loaders,
 * which share MakeTexture; the loader given to the model reader goes through the same path.
 */
#include "engine3d/textures/RTextureFactory.h"

#include "engine3d/textures/RFlcTexture.h"
#include "engine3d/textures/RPcxTexture.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t kMaxFileName = 255;

// Makes, loads and names a texture; null when anything on the way throws.
template <class Texture>
std::unique_ptr<Texture> MakeTexture(LONG id, std::string_view name) {
  // If loading throws, the unique_ptr deletes the half-made texture. Exceptions other than
  // CException pass through.
  try {
    auto texture = std::make_unique<Texture>();
    texture->Load(id);
    { XLocker load(*texture); }
    if (id != 0) texture->SetName(name);
    return texture;
  } catch (const CException&) {
    return nullptr;
  }
}

std::string LowerCase(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char may hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

std::unique_ptr<RPcxTexture> LoadPcxTexture(LONG id, std::string_view name) {
  return MakeTexture<RPcxTexture>(id, name);
}

std::unique_ptr<RFlcTexture> LoadFlcTexture(LONG id, std::string_view name) {
  std::unique_ptr<RFlcTexture> texture = MakeTexture<RFlcTexture>(id, name);
  if (!texture) return nullptr;
  // Decoding frame 1 can throw after MakeTexture has succeeded, so it needs its own handler.
  try {
    texture->Rewind();
  } catch (const CException&) {
    return nullptr;
  }
  return texture;
}

std::unique_ptr<RTexture> LoadTextureFile(std::string_view fileName, std::string_view objectName) {
  const std::string name(fileName.substr(0, kMaxFileName));
  // "123sky.pcx" gives 123; a name without a leading number gives 0.
  const LONG id = LONG(std::atoi(name.c_str()));
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return nullptr;
  const std::string extension = LowerCase(name.substr(dot + 1));
  // A prefix test for pcx but an exact one for flc: "12.PCX8" is accepted and "12.flc2" is not.
  // Everything after the first dot counts, so "12.old.pcx" is refused as well.
  if (extension.rfind("pcx", 0) == 0) return LoadPcxTexture(id, objectName);
  if (extension == "flc") return LoadFlcTexture(id, objectName);
  return nullptr;
}

r3d::TextureLoader ResourceTextureLoader() {
  return [](std::string_view fileName) { return LoadTextureFile(fileName, fileName); };
}
