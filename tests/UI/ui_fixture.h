// The install and devices the menu tests run on: a custom-data folder with the menus' fonts, pictures and
// string table, the recording video device, a scripted pad, and frames of 1/30 s.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/input_devices.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/input/scripted_input.h"
#include "HOST/input/xinput.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace uitest {

constexpr double kFrame = 1.0 / 30.0;
// Every character of the test fonts is one glyph 8 wide and 12 high (line height 16), so a text of n
// characters measures 8 n + 1 and its image is that raised to a multiple of 8.
constexpr int kGlyphAdvance = 8;
int TextImageWidth(int characters);

struct Point {
  float x, y;
};

class UiTest : public testing::Test {
 protected:
  UiTest();
  ~UiTest() override;
  void SetUp() override;
  void TearDown() override;

  // Replaces a text of the string table (every language) and reloads it.
  void SetString(unsigned id, const std::u16string& text);
  // Writes a solid picture into the custom-data folder.
  void WritePicture(const std::string& name, unsigned width, unsigned height, unsigned argb = 0xFFFFFFFF);

  // Writes a font into the custom-data folder whose one glyph (standing for every character) is advance
  // wide and glyphHeight high; its text images are glyphHeight + 4 high.
  void WriteFont(const std::string& name, int glyphHeight, int advance = kGlyphAdvance);

  // The pad's buttons (XInput bits) and left stick from the next frame on.
  void Hold(u16 buttons, s16 lx = 0, s16 ly = 0);
  // The whole pad state (triggers included) from the next frame on.
  void HoldPad(const host::XInputGamepad& pad);
  void Release() { Hold(0); }
  // One frame: the pad read, the element tree's update, then its drawing (the records of the frame only).
  void Frame();
  void Frames(int n);
  // A press read in the next frame, released in the one after.
  void Tap(u16 buttons);

  CVideoWin32* video() const { return rv_->video(); }
  host::d3d9::RecordingDevice* device() const { return rv_->device(); }
  RenderElement& root() const { return video()->Root(); }
  // The draw of the element's image in the last frame, or null.
  const host::d3d9::RecordedDraw* DrawOf(const RenderElement* e) const;
  // A drawn vertex in the layout (the element's matrix applied).
  static Point Corner(const host::d3d9::RecordedDraw& d, int vertex);
  static Point Centre(const host::d3d9::RecordedDraw& d);

  std::string locale = "en_US.UTF-8";
  // The recording device's adapter (its desktop mode is the output size); set before SetUp.
  host::d3d9::RecordingAdapter adapter;
  std::map<unsigned, std::u16string> strings;
  kit::TempDir install;

 private:
  void WriteStrings();

  std::unique_ptr<kit::ScopedEnv> env_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  std::unique_ptr<kit::RecordingVideo> rv_;
  host::ScriptedInput script_;
  std::unique_ptr<host::ScopedInputBackend> backend_;
  std::unique_ptr<InputDevices> input_;
};

class JapaneseUiTest : public UiTest {
 protected:
  JapaneseUiTest() { locale = "ja_JP.UTF-8"; }
};

class GermanUiTest : public UiTest {
 protected:
  GermanUiTest() { locale = "de_DE.UTF-8"; }
};

}  // namespace uitest
