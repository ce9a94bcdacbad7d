/*
 * Gives each menu test its own install folder, a fresh application, a recording video device and a
 * scripted pad. SetUp writes the files first, then sets locale and current folder, and only then
 * creates the application and the devices that depend on them; TearDown undoes this with the
 * devices going first. In a test, Hold changes the script, Frame reads it and draws, and DrawOf,
 * Corner and Centre look up the result in the device's records.
 */
#include "ui_fixture.h"

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/images.h"
#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/system.h"
#include "HOST/input/xinput.h"
#include "UI/Overlay.h"
#include "kit/font_writer.h"
#include "kit/png_writer.h"
#include "kit/setup_file.h"
#include "kit/strings_table.h"

namespace uitest {

namespace {

// Ids in the strings map must stay below this, as WriteStrings indexes the resized table with them
// directly.
constexpr int kStringCount = 234;

std::vector<uint8_t> TestFont(int glyphHeight = 12, int advance = kGlyphAdvance) {
  kit::FontFile f;
  f.glyphHeight = static_cast<uint32_t>(glyphHeight);
  f.rowLength = 8;
  // Glyph 0 stands for every code: an empty map sends each character to it.
  f.glyphs = {{0, 0, 8, static_cast<uint16_t>(glyphHeight), 0, static_cast<int16_t>(advance)}};
  for (uint32_t y = 0; y < static_cast<uint32_t>(glyphHeight); ++y)
    for (uint32_t x = 0; x < 8; ++x) f.Texel(x, y) = 0xFFFF;
  return kit::BuildFont(f);
}

}  // namespace

// Seven characters measure 7 * 8 + 1 = 57 and give 64; 37 characters measure 297 and give 304.
int TextImageWidth(int characters) { return (characters * kGlyphAdvance + 1 + 7) & ~7; }

UiTest::UiTest() {
  strings = {
      {3, u"Achievements"},   {123, u"No"},          {124, u"Yes"},         {174, u"Select"},
      {175, u"Back"},         {177, u"Quit?"},       {186, u"Please wait"}, {199, u"Do not turn off"},
      {200, u"while saving"}, {201, u"Saving data"},
  };
}

UiTest::~UiTest() = default;

void UiTest::SetUp() {
  kit::RemoveSetupFile();
  for (const char* font : {"TITLE.FNT", "PAUSEMENU.FNT", "REGULAR24.FNT", "REGULAR20.FNT"})
    install.Write(std::string("CUSTOM/") + font, TestFont());
  WritePicture("button_a.png", 32, 24);
  WritePicture("button_b.png", 32, 24);
  WritePicture("msgboxbg.png", 400, 200);
  WritePicture("msgopt1.png", 100, 40);
  WritePicture("msgopt2.png", 100, 40);
  WritePicture("loading_EN.png", 128, 64);
  WritePicture("loading_DE.png", 96, 48);
  WritePicture("loading_JP.png", 64, 32);
  WritePicture("saving_EN.png", 128, 64);
  WriteStrings();

  env_ = std::make_unique<kit::ScopedEnv>("LC_ALL", locale.c_str());
  // An application or wrapper left from an earlier test is dropped, so that the next
  // GetApplication starts under this test's locale and folder.
  DestroyApplication();
  DestroySteamWrapper();
  cwd_ = std::make_unique<kit::ScopedCurrentFolder>(install.path());
  GetApplication()->SetupDirectories();

  rv_ = std::make_unique<kit::RecordingVideo>(adapter);
  ASSERT_EQ(rv_->Init(), kit::RecordingVideo::kNoExit);
  backend_ = std::make_unique<host::ScopedInputBackend>(&script_);
  input_ = std::make_unique<InputDevices>();
  input_->Init();
  ResetFrameClock();
  // Set after the reset, so that time advances by the same step in each frame, whatever the real
  // clock says.
  GetFrameClock()->delta = kFrame;
}

void UiTest::TearDown() {
  ClearOverlays();
  // Openers and notice hooks are global; the empty sets keep one test's menus out of the next.
  SetOverlayOpeners(OverlayOpeners());
  SetAchievementNoticeHooks(AchievementNoticeHooks());
  // The video object deletes whatever is left on its root.
  rv_.reset();
  input_.reset();
  backend_.reset();
  ResetFrameClock();
  DestroyApplication();
  DestroySteamWrapper();
  cwd_.reset();
  env_.reset();
}

void UiTest::WriteStrings() {
  kit::StringsTable t;
  t.texts.resize(kStringCount);
  for (const auto& [id, text] : strings) t.texts[id] = {text};
  install.Write("CUSTOM/STRINGS.STR", t.Bytes());
}

void UiTest::SetString(unsigned id, const std::u16string& text) {
  strings[id] = text;
  WriteStrings();
  GetApplication()->LocalizationInit();
}

void UiTest::WritePicture(const std::string& name, unsigned width, unsigned height, unsigned argb) {
  install.Write("CUSTOM/" + name, kit::BuildPng(width, height, std::vector<uint32_t>(size_t(width) * height, argb)));
}

void UiTest::WriteFont(const std::string& name, int glyphHeight, int advance) {
  install.Write("CUSTOM/" + name, TestFont(glyphHeight, advance));
}

void UiTest::Hold(u16 buttons, s16 lx, s16 ly) { script_.SetPad(0, {buttons, 0, 0, lx, ly, 0, 0}); }

void UiTest::HoldPad(const host::XInputGamepad& pad) { script_.SetPad(0, pad); }

void UiTest::Frame() {
  input_->Poll();
  device()->ClearRecords();
  video()->UpdateOverlays();
  video()->RenderOverlays();
}

void UiTest::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

void UiTest::Tap(u16 buttons) {
  Hold(buttons);
  // Release only changes the script, so this frame still sees the press and the next one sees it
  // gone.
  Frame();
  Release();
}

const host::d3d9::RecordedDraw* UiTest::DrawOf(const RenderElement* e) const {
  if (!e || !e->Image()) return nullptr;
  // The match is by texture: of several elements that share one, the first draw is returned.
  for (const auto& d : device()->Draws())
    if (d.texture == e->Image()->texture) return &d;
  return nullptr;
}

Point UiTest::Corner(const host::d3d9::RecordedDraw& d, int vertex) {
  const float* v = d.VertexFloats(static_cast<u32>(vertex));
  // Rows 2 and 3 of the constants give x and y, each with its offset in the fourth column; the
  // vertex's z is left out.
  const float(*m)[4] = d.vertexConstants;
  return {m[2][0] * v[0] + m[2][1] * v[1] + m[2][3], m[3][0] * v[0] + m[3][1] * v[1] + m[3][3]};
}

Point UiTest::Centre(const host::d3d9::RecordedDraw& d) {
  // Vertices 0 and 3 are opposite corners of the quad, so their mean is its middle.
  const Point a = Corner(d, 0), b = Corner(d, 3);
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

}  // namespace uitest
