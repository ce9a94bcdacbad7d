// Writes the name entry's glyph files (a letter's five pose models at the addresses of the glyph pose
// table, as the file lands at console 0x8C800000) and lettering font files (three PVR textures on the
// program's texture steps).
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

struct GlyphSpec {
  float radius = 1.0f;  // the bounding radius of every pose model
  float half = 0.5f;    // the half side of the pose models' cube
  // Tells the poses apart: each pose model's bounding centre lies this far along its side's direction
  // (left -x, up +y, right +x, down -y; the neutral pose at the origin).
  float lean = 0.25f;
};

// The glyph file of glyph index of load kind 24 or 25: bytes from the file's place on, each pose a node
// (scale 1) over a cube model of type-41 vertices.
std::vector<uint8_t> GlyphFile(int32_t kind, int32_t index, const GlyphSpec& spec = {});
// The same placed straight into the image at the file's place.
void PlaceGlyphFile(int32_t kind, int32_t index, const GlyphSpec& spec = {});

// A lettering font file: three 8 x 8 textures of pixel format 1 (RGB565), twiddled, at the font texture
// steps; seed varies the texels.
std::vector<uint8_t> FontFile(uint32_t seed);

}  // namespace kit
