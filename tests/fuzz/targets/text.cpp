// The game's own texts (captions and names from loaded data, with '$' escapes and two-byte codes):
// measured and drawn with one of the three fonts, as sprite sets over the recording video object.
// Input: the font byte, the scale byte, then the text (its end is the text's terminating zero).
#include "SRCGAME/framework/text.h"

#include <vector>

#include "common/chunk_scene.h"
#include "common/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const s32 font = in.Byte() % 3;
  const float scale = 0.25f + static_cast<float>(in.Byte()) / 64.0f;
  fuzz::Bytes bytes = in.Rest();
  bytes.push_back(0);
  const char* text = reinterpret_cast<const char*>(bytes.data());
  fuzz::ChunkScene scene(0);
  textSetFont(font);
  volatile s32 width = textWidth(text) + textLineWidth(text) + textWidthScaled(text, scale);
  (void)width;
  textDraw(-10, 20, 0.5f, text, 0xFFFFFFFFu, scale, scale);
  textDrawWhite(300, 460, 0.5f, text);
  textSetFont(0);
  return 0;
}
