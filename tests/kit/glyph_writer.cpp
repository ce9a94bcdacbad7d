/*
 * Builds glyph files in the console-memory image itself, because the nodes and models have to lie
 * at the places the pose table names. Build does the placing; GlyphFile copies the result out and
 * clears it, while PlaceGlyphFile leaves it there. Both first zero 0x10000 bytes at the file's
 * place, so whatever a test had there is lost.
 */
#include "kit/glyph_writer.h"

#include <algorithm>
#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/frontend/nameEntryLoad.h"
#include "kit/chunk_writer.h"
#include "kit/pvr_writer.h"

namespace kit {

namespace {

constexpr u32 kFileNominal = 0x20800000u;
constexpr u32 kModelsOffset = 0xC000u;  // the models follow the last pose node of either set

// Keeps the low 24 bits of a console address and puts the image's base above them: 0x8C801234
// contributes 0x801234.
u32 Nominal(u32 console) { return (console & 0x00FFFFFFu) | host::kNominalImageBase; }

// Writes the file into the image and answers its size.
u32 Build(int32_t kind, int32_t index, const GlyphSpec& spec) {
  const GlyphPoses* row = nameEntryGlyphPoses(kind, index);
  if (row == nullptr) return 0;
  // The order must match the rows of lean below, since both are indexed by p.
  const u32 poses[5] = {row->left, row->up, row->right, row->down, row->neutral};
  // Left, up, right, down, neutral: the direction each pose leans.
  const float lean[5][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {0, 0}};
  u32 at = kFileNominal + kModelsOffset;
  u32 end = at;
  for (int p = 0; p < 5; ++p) {
    VertexListWriter cube = CubeVertices(spec.half, 41);
    PolygonListWriter strips;
    strips.Strips(64, 0, CubeStrips()).End();
    ChunkModelData model(&cube, &strips, spec.lean * lean[p][0], spec.lean * lean[p][1], 0.0f, spec.radius);
    model.Place(at);
    auto* node = ImagePtr<ObjectNode>(Nominal(poses[p]));
    std::memset(node, 0, sizeof *node);
    // The node stores the model's console address, as in a loaded file, not the image address used
    // for writing.
    node->model = reinterpret_cast<ChunkModel*>(uintptr_t(ConsoleAddress(at)));
    node->scale[0] = node->scale[1] = node->scale[2] = 1.0f;
    // The next model starts on a 32-byte boundary: a size of 0x1234 advances by 0x1240.
    at += (model.PlacedSize() + 31u) & ~31u;
    end = std::max(end, at);
  }
  return end - kFileNominal;
}

}  // namespace

// Without a pose row for the kind and index, the answer is empty.
std::vector<uint8_t> GlyphFile(int32_t kind, int32_t index, const GlyphSpec& spec) {
  std::memset(ImagePtr(kFileNominal), 0, 0x10000);
  const u32 size = Build(kind, index, spec);
  const u8* p = ImagePtr(kFileNominal);
  std::vector<uint8_t> bytes(p, p + size);
  std::memset(ImagePtr(kFileNominal), 0, size);
  return bytes;
}

void PlaceGlyphFile(int32_t kind, int32_t index, const GlyphSpec& spec) {
  std::memset(ImagePtr(kFileNominal), 0, 0x10000);
  Build(kind, index, spec);
}

std::vector<uint8_t> FontFile(uint32_t seed) {
  std::vector<uint8_t> bytes;
  for (u32 j = 0; j < u32(kNameEntryFontTextures); ++j) {
    const std::vector<uint8_t> texture = MakePvrTexture(1, 1, 8, 8, seed * 3 + j).File();
    // Pads the previous texture up to the next step, so a texture must fit in one step; the last
    // one gets no padding.
    bytes.resize(j * kFontTextureStride, 0);
    bytes.insert(bytes.end(), texture.begin(), texture.end());
  }
  return bytes;
}

}  // namespace kit
