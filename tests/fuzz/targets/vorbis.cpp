// Ogg Vorbis files as music and stream files are played: opened (streamed, or held in memory), decoded
// with a loop, sought, rewound and decoded to the end.
// Input: a flag byte (1 loop, 2 held in memory), the loop start and end words, then the file.
#include <vector>

#include "FRAMEWORK/vorbis_decoder.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Install& install = fuzz::Install::Get();
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const s32 loopStart = static_cast<s32>(in.Word() % 200000), loopEnd = static_cast<s32>(in.Word() % 200000);
  const std::string path = install.Write("DATA/zubwaves/FUZZ.OGG", in.Rest());
  CVorbisDecoder decoder;
  const bool open = (flags & 2) ? decoder.LoadFile(path.c_str(), flags & 1, loopStart, loopEnd)
                                : decoder.InitFile(path.c_str(), 0, 0, flags & 1, loopStart, loopEnd);
  if (!open) return 0;
  decoder.GetChannels();
  std::vector<u8> buffer(8192 * 4);
  // Bounded: a looping stream never ends by itself.
  for (int i = 0; i < 64 && !decoder.IsAtEnd(); ++i)
    if (decoder.Decode(buffer.data(), static_cast<s32>(buffer.size())) <= 0) break;
  decoder.SeekSample(loopStart);
  decoder.Decode(buffer.data(), 4096);
  decoder.Rewind();
  decoder.Decode(buffer.data(), 4096);
  decoder.SeekToEnd();
  decoder.Decode(buffer.data(), 4096);
  decoder.Release();
  return 0;
}
