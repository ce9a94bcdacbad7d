// The message window over frames: the blink, the voice, the scroll of short and long texts and hints, the
// hold, the language test, the bounded copy, the text clip and what is drawn in each state.
#include <gtest/gtest.h>

#include <string>

#include "KAPPO/kpFlush.h"
#include "KAPPO/kpScreen.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/stageplay/messageWindow.h"
#include "kit/pause_block_writer.h"
#include "pause_wraps.h"
#include "stageplay_fixture.h"

// The window has to be a real one here, so the creation goes past the linker's wrapper.
extern "C" TaskRecord* __real__Z23messageWindowTaskCreateP10TaskRecord(TaskRecord* parent);

namespace {

using pausetest::recorded;

class MessageWindowTest : public sptest::StagePlayTest {
 protected:
  // The sprite block is installed before the window is created, because the window sets up its
  // sprites at creation. The font is global, so its old contents are kept for TearDown. With an
  // advance of 4 a text measures twice its length in bytes, which the widths below rely on.
  void SetUp() override {
    StagePlayTest::SetUp();
    kit::StagePlayBlockFile block;
    kit::MessageWindowSprites(block);
    block.Install();
    savedFont_ = textFonts[0];
    // Two screen units of width a byte.
    textFonts[0].advance = 4.0f;
    textSetFont(0);
    gameLanguage = 1;
    recorded() = pausetest::Recorded{};
    recorded().active = true;
    window = __real__Z23messageWindowTaskCreateP10TaskRecord(MakeFlowTask());
    ASSERT_NE(window, nullptr);
  }
  // Putting font 0 back here also undoes the fields that single tests change in it; a test that
  // touches another font must restore that one itself.
  void TearDown() override {
    recorded() = pausetest::Recorded{};
    textFonts[0] = savedFont_;
    textSetFont(0);
    StagePlayTest::TearDown();
  }
  MessageWindowTask* W() { return reinterpret_cast<MessageWindowTask*>(window); }
  // The window's sprite sets drawn by the last display, by index (0 to 5).
  std::vector<int> SpritesDrawn() {
    std::vector<int> out;
    // The sets have their own colours in the kit's block, so the first vertex tells which set a
    // quad belongs to. The result keeps the order of drawing, and a set drawn twice would appear
    // twice.
    for (const drawtest::Strip& s : Strips())
      for (int n = 0; n < 6; ++n)
        if (s.v.size() == 4 && s.v[0].colour == kit::MessageSpriteColour(n)) out.push_back(n);
    return out;
  }
  // Frames until the state leaves `state`; answers how many frames began in it.
  int FramesIn(s32 state, int limit = 1000) {
    int n = 0;
    // The frame that leaves the state is counted too. The limit turns a state that never ends into
    // a wrong count instead of a hang.
    while (W()->state == state && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }
  // From a set text to the scroll: state 3, the 31 blink frames, state 5.
  void ToScroll() {
    Frame();
    FramesIn(4);
    Frame();
    // A failed ASSERT returns from this helper only, so the calling test would still run on.
    ASSERT_EQ(W()->state, 6);
  }

  TaskRecord* window = nullptr;

 private:
  TextFont savedFont_;
};

TEST_F(MessageWindowTest, TheTextScrollsInStopsAndHoldsSixtyFrames) {
  struct Case {
    s32 width;
    float stopX;
    int scrollFrames;
  };
  // Width 100: from 448 down by 6 until its start rests at x + 4; width 400: until its end rests at x + 252.
  for (const Case c : {Case{100, 196.0f, 43}, Case{400, 192.0f + 252.0f - 400.0f, 68}, Case{256, 196.0f, 43}}) {
    SCOPED_TRACE(c.width);
    // Half the width in bytes gives the wanted width, as a byte is two units wide.
    messageWindowSetText(window, 7, std::string(static_cast<size_t>(c.width / 2), 'a').c_str());
    EXPECT_EQ(W()->textWidth, c.width);
    EXPECT_EQ(W()->textX, 448.0f);
    EXPECT_EQ(W()->textY, 419.0f);
    ToScroll();
    // For width 100, 42 steps of 6 go from 448 to exactly 196, and the 43rd frame ends the scroll.
    // For width 400, 67 steps leave 46; the 68th would reach 40 and is set to the stop at 44.
    // Width 256 still stops by its start, though stopping by its end would give 188.
    EXPECT_EQ(FramesIn(6), c.scrollFrames);
    EXPECT_EQ(W()->state, 7);
    EXPECT_EQ(W()->textX, c.stopX);
    EXPECT_EQ(FramesIn(7), 60);
    EXPECT_EQ(W()->state, 1);
    EXPECT_TRUE(SpritesDrawn().empty());
    EXPECT_TRUE(recorded().texts.size() > 0);
    // The recorder gathers texts over frames, so it is emptied before checking that the next frame
    // draws none.
    recorded().texts.clear();
    Frame();
    EXPECT_TRUE(recorded().texts.empty());
  }
}

TEST_F(MessageWindowTest, TheIconBlinksThenTheVoiceStartsAndTheWholeWindowShows) {
  messageWindowSetText(window, 12, "HELLO");
  // The vibration starts in the call itself, before any frame has run.
  EXPECT_EQ(recorded().Calls("vibrationStart"), std::vector<std::string>{"vibrationStart 21 1.000000"});
  EXPECT_EQ(W()->state, 3);
  Display();
  EXPECT_TRUE(SpritesDrawn().empty());  // nothing in state 3
  Frame();
  ASSERT_EQ(W()->state, 4);
  EXPECT_EQ(SpritesDrawn(), (std::vector<int>{2, 3}));
  for (int f = 1; f <= 30; ++f) {
    Frame();
    SCOPED_TRACE(f);
    ASSERT_EQ(W()->blinkFrames, f);
    // Set 3 is the icon and set 2 stays on. The icon shows for counts 1 to 7, 15 to 22 and 30, and
    // is off for 8 to 14 and 23 to 29.
    const bool icon = f % 15 < 8;
    EXPECT_EQ(SpritesDrawn(), icon ? (std::vector<int>{2, 3}) : (std::vector<int>{2}));
    EXPECT_TRUE(recorded().Calls("voice").empty());
  }
  Frame();  // blinkFrames exceeds 30
  EXPECT_EQ(recorded().Calls("voice"), std::vector<std::string>{"voice 12"});
  EXPECT_EQ(W()->state, 5);
  EXPECT_EQ(W()->blinkFrames, 0);
  EXPECT_EQ(SpritesDrawn(), (std::vector<int>{1, 2, 3}));
  // The recorder was not emptied since the text was set, so a single entry also proves that no
  // text was drawn during the blink.
  ASSERT_EQ(recorded().texts.size(), 1u);
  EXPECT_EQ(recorded().texts[0].text, "HELLO");
  EXPECT_EQ(recorded().texts[0].x, 448);
}

TEST_F(MessageWindowTest, AnotherLanguageIsIgnoredAndTheOldTextStays) {
  messageWindowSetTextLang(window, 3, "ENGLISH", 1);
  ToScroll();
  // The game's language is 1, so neither call may touch the text, state, voice or vibration, even
  // in the middle of a scroll.
  messageWindowSetTextLang(window, 4, "DEUTSCH", 2);
  messageWindowShowLang(window, -1, "FRANCAIS", 3);
  EXPECT_STREQ(W()->text, "ENGLISH");
  EXPECT_EQ(W()->state, 6);
  EXPECT_EQ(W()->voice, 3);
  EXPECT_EQ(recorded().Calls("vibrationStart").size(), 1u);
  // Null windows are passed over.
  messageWindowSetTextLang(nullptr, 1, "X", 1);
  messageWindowShowLang(nullptr, 1, "X", 1);
  messageWindowHide(nullptr);
  messageWindowSetText(nullptr, 1, "X");
}

TEST_F(MessageWindowTest, AHintComesInAgainUntilHiddenAndNothingIsDrawnFromTheNextFrame) {
  messageWindowShowLang(window, -1, "HINT TEXT", 1);
  EXPECT_EQ(W()->flags & kMessageWindowRepeat, kMessageWindowRepeat);
  ToScroll();
  bool cameBack = false;
  // A hint never reaches the hold: it stays in state 6 and jumps back to 448. At 6 units a frame
  // it needs 44 frames to come down to 184, so 400 frames leave room for several rounds.
  for (int f = 0; f < 400; ++f) {
    const float before = W()->textX;
    Frame();
    ASSERT_EQ(W()->state, 6);
    if (W()->textX > before) {
      cameBack = true;
      EXPECT_EQ(W()->textX, 448.0f);
      // The value before the jump is one step old, hence the 6 taken off; 9 is half the width of
      // the nine-byte text.
      EXPECT_LT(before - 6.0f + 9.0f, 188.0f);  // it had left the strip on the left
    }
  }
  EXPECT_TRUE(cameBack);
  messageWindowHide(window);
  EXPECT_EQ(W()->flags & kMessageWindowRepeat, 0);
  recorded().texts.clear();
  Frame();
  EXPECT_TRUE(SpritesDrawn().empty());
  EXPECT_TRUE(recorded().texts.empty());
  EXPECT_EQ(W()->state, 1);
}

TEST_F(MessageWindowTest, ANewMessageInTheHoldBlinksAgainAndPlaysItsOwnVoice) {
  messageWindowSetText(window, 5, "FIRST");
  ToScroll();
  FramesIn(6);
  ASSERT_EQ(W()->state, 7);
  Frame();
  Frame();
  // Two frames into the hold of 60, the new text restarts the whole course from state 3 and the
  // right edge, without waiting for the rest.
  messageWindowSetText(window, 6, "SECOND");
  EXPECT_EQ(W()->state, 3);
  EXPECT_EQ(W()->textX, 448.0f);
  Frame();
  EXPECT_EQ(W()->state, 4);
  FramesIn(4);
  // One entry for each message shows that the restart neither repeats the first voice nor drops
  // the second.
  EXPECT_EQ(recorded().Calls("voice"), (std::vector<std::string>{"voice 5", "voice 6"}));
  EXPECT_STREQ(W()->text, "SECOND");
}

TEST_F(MessageWindowTest, ALongTextIsCutAtTheWindowsBuffer) {
  const std::string text(300, 'x');
  messageWindowSetText(window, -1, text.c_str());
  EXPECT_EQ(std::string(W()->text), std::string(255, 'x'));
  // The width is that of the cut copy, 510, and not the 600 of the given text, so the scroll's
  // stop fits what is drawn.
  EXPECT_EQ(W()->textWidth, 2 * 255);
}

TEST_F(MessageWindowTest, TheTextIsClippedToTheStripsCellsAndTheClipIsResetAfterwards) {
  messageWindowSetText(window, -1, "CLIPPED");
  ToScroll();
  ASSERT_FALSE(recorded().texts.empty());
  const pausetest::Text& t = recorded().texts.back();
  // Cells (6, 0) to (14, 13.96875) of 32 units, the last cell's 31 included.
  EXPECT_FLOAT_EQ(t.clip[0], 6.0f * 32.0f);
  EXPECT_FLOAT_EQ(t.clip[1], 0.0f);
  EXPECT_FLOAT_EQ(t.clip[2], 14.0f * 32.0f + 31.0f);
  EXPECT_FLOAT_EQ(t.clip[3], 13.96875f * 32.0f + 31.0f);
  EXPECT_EQ(t.y, 419);
  const ScreenState& s = kpScreenState();
  EXPECT_EQ(s.clipX0, 0.0f);
  // A clip left on the strip would cut whatever is drawn next, so the right edge must be back at
  // the screen's last column.
  EXPECT_EQ(s.clipX1, s.screen.width - 1.0f);
}

TEST_F(MessageWindowTest, SettingATextSelectsFontZeroAfterMeasuringInTheCurrentOne) {
  // TearDown restores only font 0, so this test keeps font 1 itself.
  TextFont saved = textFonts[1];
  textFonts[1].advance = 4.0f;
  textSetFont(1);
  textFonts[1].advance = 6.0f;
  messageWindowSetText(window, -1, "ABCD");
  // Four bytes at half of font 1's advance of 6 make 12; font 0 would have given 8.
  EXPECT_EQ(W()->textWidth, 12);
  EXPECT_EQ(textCurrentFont(), &textFonts[0]);
  textFonts[1] = saved;
}

TEST_F(MessageWindowTest, WhileNotVisibleNothingIsDrawnButTheExecGoesOn) {
  messageWindowSetText(window, -1, "HIDDEN");
  W()->visible = 0;
  Frame();
  FramesIn(4);
  Frame();
  EXPECT_EQ(W()->state, 6);
  // One more frame in state 6, where a visible window would draw its sprites and text.
  Frame();
  EXPECT_TRUE(SpritesDrawn().empty());
  EXPECT_TRUE(recorded().texts.empty());
  W()->visible = 1;
  Frame();
  EXPECT_EQ(SpritesDrawn(), (std::vector<int>{1, 2, 3}));
}

TEST_F(MessageWindowTest, ItRunsAndDrawsInEventCameraMode) {
  EXPECT_EQ(window->flags & kTaskRunEventCamera, kTaskRunEventCamera);
  // The request is taken up by the frame, so the mode is checked before the message is set; state
  // 4 afterwards shows that the exec still runs in it.
  taskSystem.eventCameraRequest = 1;
  Frame();
  ASSERT_EQ(taskSystem.eventCameraMode, 1);
  messageWindowSetText(window, -1, "EVENT");
  Frame();
  EXPECT_EQ(W()->state, 4);
}

TEST_F(MessageWindowTest, TheSixSetsArePlacedAtCreationWithTheirDepths) {
  // Sets 2 and 4 share a depth, as do sets 3 and 5.
  const float depths[6] = {-0.15f, -0.2f, -0.18f, -0.19f, -0.18f, -0.19f};
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(W()->present[n], 1);
    EXPECT_EQ(W()->sprites[n].x, 0.0f);
    EXPECT_EQ(W()->sprites[n].y, 0.0f);
    EXPECT_EQ(W()->sprites[n].depth, depths[n]);
  }
}

}  // namespace

namespace {

// The text's glyphs reach the queue and the recording device with the strip's clip; the window's sprites
// drawn before it carry none.
TEST_F(MessageWindowTest, TheGlyphsReachTheDeviceClippedToTheStrip) {
  // The font points at this list until TearDown restores the font, after the test body has ended,
  // so it must outlive the body.
  static TextureList none{nullptr, 0};
  textFonts[0].textures = &none;
  textFonts[0].lineHeight = 16.0f;
  textFonts[0].cellWidth = textFonts[0].cellHeight = 16.0f;
  textFonts[0].sheetSize = 256.0f;
  textFonts[0].columns = textFonts[0].rows = 16;
  messageWindowSetText(window, -1, "AB");
  ToScroll();
  recorded().active = false;  // the text is drawn for real
  Frame();
  recorded().active = true;
  s32 clipped = 0, plain = 0;
  for (const drawtest::Strip& s : Strips()) {
    const RenderState& r = s.strip.state;
    // Masking the low four bits accepts any of the window's sprite colours, which differ only
    // there; other strips are glyphs.
    const bool isSprite = s.v.size() == 4 && (s.v[0].colour & 0xFFFFFFF0u) == 0xFF0000A0u;
    if (isSprite) {
      // 0xFFFF in the state means that no clip is set.
      EXPECT_EQ(r.scissorX0, 0xFFFF);
      ++plain;
    } else {
      EXPECT_EQ(r.scissorX0, 192);
      EXPECT_EQ(r.scissorY0, 0);
      EXPECT_EQ(r.scissorX1, 14 * 32 + 31);
      EXPECT_EQ(r.scissorY1, 478);
      ++clipped;
    }
  }
  EXPECT_EQ(plain, 3);
  // A strip for each glyph of "AB".
  EXPECT_EQ(clipped, 2);
  // On the device: the glyphs' draws with the scissor test on and the strip's rectangle.
  dev()->ClearRecords();
  // The flush sends the queued strips to the device; the records were emptied first so that only
  // its draws are counted.
  kpFlushFrame();
  s32 scissored = 0;
  for (const host::d3d9::RecordedDraw& d : dev()->Draws())
    if (d.renderStates[D3DRS_SCISSORTESTENABLE] == 1) ++scissored;
  // At least one, because the two glyphs may share a draw.
  EXPECT_GE(scissored, 1);
  const RECT& r = dev()->ScissorRect();
  EXPECT_EQ(r.left, 192);
  EXPECT_EQ(r.top, 0);
}

}  // namespace
