// Making textures by resource id or by file name, as the activities, the Plaza and the R3D
// reader do.
#pragma once
#include "engine3d/models/RR3DFormat.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <string_view>

class RFlcTexture;
class RPcxTexture;
class RTexture;

// The texture factories: null when the picture cannot be made (a missing resource, a picture
// the program cannot show, no memory); nothing is left allocated then. A non-zero id gives
// the texture the first 15 characters of name.
std::unique_ptr<RPcxTexture> LoadPcxTexture(LONG id, std::string_view name);
// The same for a FLIC picture, rewound so that its first frame shows.
std::unique_ptr<RFlcTexture> LoadFlcTexture(LONG id, std::string_view name);
// By file name: its leading number is the resource id and its extension (after the first
// ".", any case) the kind: "pcx..." a still picture, "flc" a FLIC. Null for any other
// extension, or none, without loading anything.
std::unique_ptr<RTexture> LoadTextureFile(std::string_view fileName, std::string_view objectName);
// The ".r3d" reader's loader of the program's textures: LoadTextureFile, the file name also the
// texture's name.
r3d::TextureLoader ResourceTextureLoader();
