// Text windows typing their texts with the control codes, over frames of both passes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SRCGAME/stageplay/textWindow.h"
#include "event_fixture.h"

namespace eventtest {
namespace {

class TextWindowTest : public EventTest {
 protected:
  // Creates the window under the run, places it and gives it its text. The null check is an EXPECT
  // because gtest's ASSERT macros need a function returning void. The cast back relies on the task
  // record standing at the start of TextWindow.
  TextWindow* Make(const std::string& text) {
    TaskRecord* w = textWindowCreate(run);
    EXPECT_NE(w, nullptr);
    textWindowSetPosition(w, 40.0f, 300.0f, -0.2f);
    textWindowSetText(w, text.c_str());
    return reinterpret_cast<TextWindow*>(w);
  }
  // One frame; what the window drew ("" for nothing).
  std::string Shown() {
    // The list is cleared before the frame so that a text left from an earlier frame can't pass
    // for this one's. When the frame draws several texts, the last one counts.
    DrawnTexts().clear();
    FullFrame();
    return DrawnTexts().empty() ? "" : DrawnTexts().back().text;
  }
};

// One row of the typing table. Frames left out of the map still run but their text isn't compared,
// so a row names just the frames where something changes or has to hold.
struct TypingCase {
  const char* name;
  const char* text;
  std::map<s32, std::string> shown;  // frame (from 1) -> the text drawn that frame
  s32 stateAfter60;
  const char* storedAfter;
  bool everComplete;
};

class TextWindowTyping : public TextWindowTest, public testing::WithParamInterface<TypingCase> {};

TEST_P(TextWindowTyping, TheTypedPrefixByFrame) {
  const TypingCase& c = GetParam();
  TextWindow* w = Make(c.text);
  bool complete = false;
  for (s32 frame = 1; frame <= 60; ++frame) {
    // The frame runs whether or not the row has an entry for it, since running it is what moves
    // the typing on.
    const std::string shown = Shown();
    if (auto it = c.shown.find(frame); it != c.shown.end()) {
      EXPECT_EQ(shown, it->second) << "frame " << frame;
    }
    complete = complete || w->state == kTextWindowComplete;
    // Checked on each frame because a text may end in half a code or in a lead byte, as "ab$c" and
    // "ab\x82" do, where a step of more than one byte could carry the cursor past the end.
    EXPECT_LE(w->cursor, w->length) << "frame " << frame;
  }
  EXPECT_EQ(w->state, c.stateAfter60);
  // The stored text can differ from the one set: "ab$wcd" ends as "abcd" with length 4, because
  // the wait code is cut out, while "a$c.1.bc" keeps its colour code.
  EXPECT_STREQ(w->text, c.storedAfter);
  EXPECT_EQ(w->length, static_cast<s32>(std::string(c.storedAfter).size()));
  EXPECT_EQ(complete, c.everComplete);
}

// Plain characters come one a frame. The page feed empties the window on frame 3 and drops what
// stood before it, so "c" follows on frame 4. A colour or line-break code uses no frame of its own
// and appears together with the character after it.
INSTANTIATE_TEST_SUITE_P(
    Table, TextWindowTyping,
    testing::Values(
        // Two shown, the code gone, 15 paused frames (3 to 17), then all four.
        TypingCase{"Wait",
                   "ab$wcd",
                   {{1, "a"}, {2, "ab"}, {3, "ab"}, {18, "ab"}, {19, "abc"}, {20, "abcd"}},
                   kTextWindowComplete,
                   "abcd",
                   true},
        TypingCase{"PageFeed", "ab$fcd", {{2, "ab"}, {3, ""}, {4, "c"}, {5, "cd"}}, kTextWindowComplete, "cd", true},
        TypingCase{"Stop",
                   "ab$qcd",
                   {{2, "ab"}, {3, "ab"}, {19, "ab"}, {40, "ab"}, {60, "ab"}},
                   kTextWindowPausing,
                   "ab$qcd",
                   false},
        TypingCase{"ColourRevealsTheNextCharacter",
                   "a$c.1.bc",
                   {{1, "a"}, {2, "a$c.1.b"}, {3, "a$c.1.bc"}},
                   kTextWindowComplete,
                   "a$c.1.bc",
                   true},
        TypingCase{"LineBreakAndALeadByte",
                   "a$n\x82\xa0z",
                   {{1, "a"}, {2, "a$n\x82\xa0"}, {3, "a$n\x82\xa0z"}},
                   kTextWindowComplete,
                   "a$n\x82\xa0z",
                   true},
        TypingCase{"EndsInADollar", "ab$", {{2, "ab"}, {3, "ab"}, {60, "ab"}}, kTextWindowTyping, "ab$", false},
        TypingCase{"EndsInAButtonCode", "ab$b", {{2, "ab"}, {3, "ab$b"}}, kTextWindowComplete, "ab$b", true},
        TypingCase{"EndsInAColourCode", "ab$c", {{3, "ab$c"}}, kTextWindowComplete, "ab$c", true},
        TypingCase{"EndsInALeadByte", "ab\x82", {{2, "ab"}, {3, "ab\x82"}}, kTextWindowComplete, "ab\x82", true}),
    [](const testing::TestParamInfo<TypingCase>& info) { return info.param.name; });

TEST_F(TextWindowTest, DrawnAtItsPlaceWhileShownAndNothingWhenStopped) {
  TextWindow* w = Make("xy");
  Shown();
  ASSERT_EQ(DrawnTexts().size(), 1u);
  EXPECT_EQ(DrawnTexts()[0].x, 40);
  EXPECT_EQ(DrawnTexts()[0].y, 300);
  EXPECT_FLOAT_EQ(DrawnTexts()[0].depth, -0.2f);
  textWindowStop(&w->task);
  EXPECT_EQ(Shown(), "");
  EXPECT_STREQ(w->text, "xy") << "stopping keeps the text";
  textWindowSetText(&w->task, "new");
  EXPECT_EQ(Shown(), "n") << "a new text types from the start";
}

TEST_F(TextWindowTest, FiveWindowsAtMost) {
  // Each creation takes the next free id in ascending order, and the depth is read before any
  // position is set. With the last id taken, the next creation returns null.
  for (TaskId id = kTaskIdTextWindowFirst; id <= kTaskIdTextWindowLast; ++id) {
    TaskRecord* w = textWindowCreate(run);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->id, id);
    EXPECT_FLOAT_EQ(reinterpret_cast<TextWindow*>(w)->depth, -3.0f);
  }
  EXPECT_EQ(textWindowCreate(run), nullptr);
}

TEST_F(TextWindowTest, ALongTextIsCutTo511Bytes) {
  // Of the 600 bytes 511 are kept, so that index 511 holds the terminator. At one character a
  // frame, 520 frames are enough to type them all.
  const std::string text(600, 'q');
  TextWindow* w = Make(text);
  EXPECT_EQ(w->length, 511);
  EXPECT_EQ(w->text[511], 0);
  for (s32 i = 0; i < 520; ++i) Frame();
  EXPECT_EQ(w->state, kTextWindowComplete);
  EXPECT_EQ(w->cursor, 511);
}

}  // namespace
}  // namespace eventtest
