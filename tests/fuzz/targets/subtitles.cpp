// Subtitle files (UTF-16 with its byte-order mark, or 8-bit text): loaded at a frame rate, then shown frame
// by frame through drawing hooks that walk every line as the text images do.
// Input: the frame-rate byte, then the file.
#include "FRAMEWORK/subtitles.h"

#include <cstring>

#include "FRAMEWORK/system.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

int g_lineSink = 0;

void* MakeLine(void*, const char* text, const WideChar* wide, int* height) {
  g_lineSink += text ? static_cast<int>(std::strlen(text)) : 0;
  g_lineSink += wide ? WideLength(wide) : 0;
  *height = 20;
  static int element;
  return &element;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Install& install = fuzz::Install::Get();
  SubtitleDrawing& drawing = GetSubtitleDrawing();
  drawing.openFont = [](const char*) -> void* { return nullptr; };
  drawing.deleteFont = [](void*) {};
  drawing.makeLine = MakeLine;
  drawing.place = [](void*, int, u32, float, float) {};
  drawing.render = [](void*) {};
  drawing.close = [](void*) {};
  fuzz::FuzzInput in(data, size);
  const float fps = 1.0f + in.Byte();
  const std::string path = install.Write("DATA/VIDEOS/FUZZ.SRT", in.Rest());
  Subtitles subtitles;
  subtitles.Load(path.c_str(), fps);
  int last = 0;
  for (const Subtitle* s = subtitles.First(); s; s = s->next) last = s->endFrame;
  for (int frame = 0; frame <= last + 1 && frame < 3000; frame += 7) subtitles.Render(frame);
  subtitles.Clear();
  return 0;
}
