/*
 * Lets tests check menu text and sounds without a picture or a loudspeaker. The font stores each
 * character's code as a pattern of texels, and ReadText turns the pattern in a drawn image back
 * into text. SetUp installs that font under each name the pages use before it starts the store,
 * then replaces the sound output. Step drives a frame and reads the requested sound from voice
 * record 0, which it clears beforehand; the other stepping and pressing helpers are built on it.
 */
#include "store_pages_fixture.h"

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/system.h"
#include "kit/audio_rig.h"
#include "kit/font_writer.h"

namespace uitest {

namespace {

constexpr int kCell = 8;
constexpr int kRows = 12;
// Column 0 holds bits 0-11 of the code, column 1 bits 12-15; this texel marks a drawn glyph.
constexpr int kMarkColumn = 7;
// The mark lies outside the two code columns, so it cannot be taken for a bit of the code, and
// even code 0 differs from an empty cell.
constexpr int kMarkRow = 11;

}  // namespace

std::vector<uint8_t> ReadableFont() {
  std::vector<uint32_t> codes;
  for (uint32_t c = 0; c <= 0x24F; ++c) codes.push_back(c);
  for (uint32_t c = 0x3000; c <= 0x30FF; ++c) codes.push_back(c);
  kit::FontFile f;
  f.glyphHeight = kRows;
  // 592 and 256 characters make 848 cells, a row of 6784 texels, so the x positions below fit in
  // 16 bits.
  f.rowLength = static_cast<uint32_t>(codes.size()) * kCell;
  for (size_t i = 0; i < codes.size(); ++i) {
    const uint32_t c = codes[i];
    const uint16_t x0 = static_cast<uint16_t>(i * kCell);
    f.glyphs.push_back({x0, 0, static_cast<uint16_t>(x0 + kCell), kRows, 0, kCell});
    f.Map(c, static_cast<uint16_t>(i));
    // Bit n goes to column n / 12 and row n % 12: U+3042 has bits 1, 6, 12 and 13, so it sets rows
    // 1 and 6 of column 0 and rows 0 and 1 of column 1.
    for (int bit = 0; bit < 16; ++bit)
      if (c & (1u << bit)) f.Texel(x0 + bit / kRows, bit % kRows) = 0xFFFF;
    f.Texel(x0 + kMarkColumn, kMarkRow) = 0xFFFF;
  }
  return kit::BuildFont(f);
}

// Answers an empty text for a null image or one that cannot be locked.
std::u16string ReadText(const ImageTexture* image) {
  std::u16string text;
  if (!image) return text;
  auto* img = const_cast<ImageTexture*>(image);
  const auto* bits = static_cast<const u8*>(img->Lock());
  if (!bits) return text;
  const u32 pitch = img->pitch;
  auto on = [&](u32 x, u32 y) {
    return x < image->width && y < image->height && reinterpret_cast<const u32*>(bits + y * pitch)[x] != 0;
  };
  // Reads whole cells only. An image 488 wide has 61 of them, and after 60 characters the unmarked
  // last cell ends the text.
  for (u32 cell = 0; (cell + 1) * kCell <= image->width; ++cell) {
    const u32 x0 = cell * kCell;
    if (!on(x0 + kMarkColumn, kMarkRow)) break;
    u32 code = 0;
    for (int bit = 0; bit < 16; ++bit)
      if (on(x0 + bit / kRows, static_cast<u32>(bit % kRows))) code |= 1u << bit;
    text.push_back(static_cast<char16_t>(code));
  }
  img->Unlock();
  return text;
}

StorePageTest::StorePageTest() {
  strings[4] = u"Leaderboards";
  strings[19] = u"OK";
  // Each index gets its own last character, so mixed-up entries show; from n = 26 on these are the
  // signs after Z and z.
  for (int n = 0; n < 30; ++n) {
    strings[31 + n] = u"Name " + std::u16string(1, u'A' + n);
    strings[61 + n] = u"About " + std::u16string(1, u'a' + n);
  }
  strings[91] = u"%d of %d unlocked";
  strings[92] = u"Friends";
  strings[93] = u"Around";
  strings[94] = u"Global";
  strings[119] = u"%s is not running";
  strings[120] = u"Try again?";
  strings[121] = u"No scores yet";
  for (int k = 0; k < 4; ++k) strings[193 + k] = u"Kind " + std::u16string(1, u'0' + k);
  strings[206] = u"Store unreachable";
}

void StorePageTest::SetUp() {
  UiTest::SetUp();
  for (const char* font :
       {"TITLE.FNT", "PAUSEMENU.FNT", "REGULAR24.FNT", "REGULAR20.FNT", "REGULAR16.FNT", "Font24.fnt"})
    install.Write(std::string("CUSTOM/") + font, ReadableFont());
  fx.Start();
  AudioPlayback::SetOutput(new kit::ManualSoundOutput());
  SetGameSuspended(false);
}

void StorePageTest::TearDown() {
  // The request is shared between tests, so a pending one is cancelled before the base fixture is
  // taken down.
  GetLeaderboardRequest()->Cancel();
  UiTest::TearDown();
  SetGameSuspended(false);
  AudioPlayback::SetOutput(nullptr);
  AudioPlayback::MidiRequestRecord(0).flags = 0;
}

int StorePageTest::Step() {
  FrameClock* clock = GetFrameClock();
  clock->delta = kFrame;
  clock->total += kFrame;
  GetSteamWrapper()->Update();
  GetLeaderboardRequest()->CheckTimeout();
  MidiRequest& voice = AudioPlayback::MidiRequestRecord(0);
  // Cleared before the frame, so a start flag left from an earlier one is not reported again.
  voice.flags = 0;
  voice.sound = kNoSound;
  Frame();
  return (voice.flags.load() & kRequestStart) ? voice.sound : kNoSound;
}

void StorePageTest::Steps(int n) {
  for (int i = 0; i < n; ++i) Step();
}

void StorePageTest::StepSeconds(double seconds) {
  // Rounds up to whole frames: 1.05 s at 1/30 s takes 32 steps.
  const double end = GetFrameClock()->total + seconds;
  while (GetFrameClock()->total < end) Step();
}

int StorePageTest::Press(u16 buttons) {
  Hold(buttons);
  const int sound = Step();
  Release();
  return sound;
}

int StorePageTest::PressTriggers(bool left, bool right) {
  HoldPad({0, static_cast<u8>(left ? 255 : 0), static_cast<u8>(right ? 255 : 0), 0, 0, 0, 0});
  const int sound = Step();
  Release();
  return sound;
}

}  // namespace uitest
