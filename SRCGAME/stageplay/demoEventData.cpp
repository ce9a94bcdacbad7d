// The demo events' program tables. The voice rows are given; the texture rows are ours (the project's
// sample data: one list of kDemoEventTexturesPerDemo textures per demo, see the header), since the real
// lists belong to the game's data.
#include "SRCGAME/stageplay/demoEventData.h"

#include "HOST/base/memory.h"
#include "KAPPO/kpTex.h"

namespace {

constexpr u32 kConsoleBase = 0x8C000000u;
constexpr s32 kMaxCuts = 8;
constexpr s32 kEnd = -2;  // ends a row shorter than kMaxCuts

// Given: the stream of each cut, -1 none.
constexpr s32 kVoices[kDemoEventCount][kMaxCuts] = {
    {-1, 4, 5, 6, 7, 8, 11, kEnd},            // 0
    {-1, 9, 11, 27, 28, 29, kEnd},            // 1
    {-1, 30, 31, 32, kEnd},                   // 2
    {-1, 30, 31, 35, kEnd},                   // 3
    {-1, 36, 37, 38, 40, kEnd},               // 4
    {-1, 43, 45, 46, 46, kEnd},               // 5
    {-1, 36, 48, 40, kEnd},                   // 6
    {-1, 43, 45, 56, 57, -1, kEnd},           // 7
    {-1, 58, 59, 60, 61, 62, 63, kEnd},       // 8
    {-1, 64, 65, 66, 67, 68, kEnd},           // 9
    {-1, 58, 59, 60, 61, 62, 63, kEnd},       // 10
    {-1, 58, 59, 60, 61, 68, kEnd},           // 11
    {-1, 11, 78, 79, 80, kEnd},               // 12
    {-1, 11, 85, 79, 80, kEnd},               // 13
    {-1, 90, 91, 92, 93, kEnd},               // 14
    {-1, 90, 91, 92, 97, kEnd},               // 15
    {-1, 98, 99, 100, 101, kEnd},             // 16
    {-1, 98, 99, 101, 105, kEnd},             // 17
    {-1, 98, 99, 100, kEnd},                  // 18
    {-1, 98, 99, 105, kEnd},                  // 19
    {-1, 112, 113, 116, 117, 118, 119, -1},   // 20
    {-1, 158, 121, 123, 124, 125, kEnd},      // 21
    {-1, 158, 127, 129, 131, 132, kEnd},      // 22
    {-1, 158, 133, kEnd},                     // 23
    {-1, 11, 135, 136, 137, 138, 139, kEnd},  // 24
    {3, -1, kEnd},                            // 25
    {144, 145, 146, kEnd},                    // 26
    {12, 13, 14, 15, kEnd},                   // 27
    {17, 18, 19, 21, 23, kEnd},               // 28
    {159, 160, 161, kEnd},                    // 29
    {159, 160, 161, kEnd},                    // 30
    {-1, 160, 161, kEnd},                     // 31
    {1, 160, 161, kEnd},                      // 32
    {2, 160, 161, kEnd},                      // 33
    {159, 160, 161, 0, kEnd},                 // 34
};

// Ours: the texture rows (one list and the null pair per demo).
struct TextureRows {
  TextureNameEntry entries[kDemoEventCount][kDemoEventTexturesPerDemo] = {};
  TextureList lists[kDemoEventCount] = {};
  u32 addresses[kDemoEventCount][kDemoEventTexturesPerDemo] = {};
  DemoEventTexturePair rows[kDemoEventCount][2] = {};

  TextureRows() {
    for (s32 d = 0; d < kDemoEventCount; ++d) {
      lists[d] = TextureList{entries[d], kDemoEventTexturesPerDemo};
      // The texels' console addresses as the image holds them here: the loader reads a program-owned
      // group's addresses as image addresses.
      for (s32 k = 0; k < kDemoEventTexturesPerDemo; ++k)
        addresses[d][k] = ImageAddress(kDemoEventTextureFile - kConsoleBase + host::kNominalImageBase +
                                       static_cast<u32>(k) * kDemoEventTextureStride);
      rows[d][0] = DemoEventTexturePair{&lists[d], addresses[d]};
      rows[d][1] = DemoEventTexturePair{nullptr, nullptr};
    }
  }
};

TextureRows& Rows() {
  static TextureRows rows;
  return rows;
}

bool Known(s32 demo) { return demo >= 0 && demo < kDemoEventCount; }

}  // namespace

s32 demoEventVoiceCuts(s32 demo) {
  if (!Known(demo)) return 0;
  s32 n = 0;
  while (n < kMaxCuts && kVoices[demo][n] != kEnd) ++n;
  return n;
}

s32 demoEventVoice(s32 demo, s32 cut) {
  if (cut < 0 || cut >= demoEventVoiceCuts(demo)) return kDemoEventNoVoice;
  return kVoices[demo][cut];
}

DemoEventTexturePair* demoEventTextureRow(s32 demo) { return Known(demo) ? Rows().rows[demo] : nullptr; }
