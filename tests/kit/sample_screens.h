// The sample install's screens: the boot logos, the title (its block, sprites and logo textures), the
// attract's demo run behind the title, the short event demo of progress 0, the results' and continue
// menu's models and texts, and the hideout's block. Simple generated pictures (flat shapes and block
// letters) and plate models through the kit's writers, added to the install's archives by row and file
// number. The same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/sample_install.h"

namespace kit {

class StagePlayBlockFile;

// Adds the screens' files to archives; a file another part already gave stays as it is.
void AddSampleScreens(SampleArchives& archives);

// Fills the stage-play block's words of the results and the continue menu: the clear and time-up logos,
// the rank letters, the new-record mark, the choices (each a coloured plate with its motion) and the
// result texts. The block belongs to the stage's data file, so the stage's writer calls this.
void AddSampleResultScreens(StagePlayBlockFile& block);

// A picture of flat shapes and block letters, as 16-bit texels (ARGB 4444).
class SamplePicture {
 public:
  SamplePicture(unsigned width, unsigned height, uint16_t background);
  void Fill(int x, int y, int width, int height, uint16_t colour);
  // Block letters (A-Z, 0-9, space and a few signs), each texel scale x scale; unknown characters are blank.
  void Text(int x, int y, const std::string& text, int scale, uint16_t colour);
  // The width Text takes for the text at the scale.
  static int TextWidth(const std::string& text, int scale);
  uint16_t At(unsigned x, unsigned y) const { return texels_[y * width_ + x]; }
  // The picture as a PVR texture (twiddled, ARGB 4444); width and height must be equal powers of two.
  std::vector<uint8_t> Pvr() const;

 private:
  unsigned width_, height_;
  std::vector<uint16_t> texels_;
};

// A texture file whose texture n starts n * stride bytes from the file's start.
std::vector<uint8_t> SampleTextureFile(const std::vector<std::vector<uint8_t>>& textures, uint32_t stride);

}  // namespace kit
