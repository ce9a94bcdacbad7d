// The graffiti tools host and the tools' input helpers: repeat timers and stick copy, the top and size
// menus, the canvas, the fades and the way out, the screen rules on the tool screens' active words, the
// guide, the message panel and the pointer hit tests, over a kit tools block and scripted pads.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "BRANKEL/pdPad.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/frontend/graffitiEditor.h"
#include "SRCGAME/frontend/graffitiExport.h"
#include "SRCGAME/frontend/graffitiPicker.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/nameEntry.h"
#include "frontend_fixture.h"
#include "kit/tools_block_writer.h"

namespace {

// The sets mostly have a colour of their own, so a strip in the render queue can be traced back to
// its set. The highlight is the exception to look out for: its data is white, but it is drawn in
// kTint. kCursorFirst serves both the first top menu cursor and the size cursor, which belong to
// different screens.
constexpr u32 kPanelColour = 0xFF102030u, kButtonsBackColour = 0xFF203040u, kLabelsColour = 0xFF304050u,
              kButtonColour = 0xFF405060u, kHighlightData = 0xFFFFFFFFu, kTint = 0xFF00DC00u,
              kCursorFirst = 0xFF506070u, kCursorSecond = 0xFF607080u;

// Runs the real host over a small tools block, with an empty task in the hideout controller's
// place. Tests drive it through padState and Frame, then read the host's record, the fade calls
// and the queued strips.
class GraffitiToolsTest : public fetest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    kit::ToolsBlock b;
    b.Texts(toolsblock::kTexts, {"TITLE", "COMMENT", "CHOOSE A SIZE", "SIZE HINT"});
    b.Sprites(toolsblock::kPanel, {{0, 0, 64, 32, kPanelColour}});
    b.Sprites(toolsblock::kPanelHighlight, {{300, 300, 40, 20, kHighlightData}});
    b.Sprites(toolsblock::kPanelButtonsBack, {{200, 400, 40, 20, kButtonsBackColour}});
    b.Sprites(toolsblock::kPanelButtonLabels, {{200, 400, 40, 20, kLabelsColour}});
    b.Sprites(toolsblock::kPanelButton, {{200, 400, 40, 20, kButtonColour}});
    b.Sprites(toolsblock::kTopCursorFirst, {{0, 0, 16, 16, kCursorFirst}});
    b.Sprites(toolsblock::kTopCursorSecond, {{0, 0, 16, 16, kCursorSecond}});
    b.Sprites(toolsblock::kSizeCursor, {{10, 300, 16, 16, kCursorFirst}});
    b.Model(toolsblock::kCursorModel);
    b.Install();
    // The hideout controller the host asks to leave.
    hideout_ = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(HideoutMenuRecord), kTaskIdHideoutMenu, 0);
    // -1 stands for no screen asked for, so a later kHideoutScreenLeave can only come from the
    // host.
    hideoutMenu()->nextScreen = -1;
    // Kept short because Running allows just four frames for the fade-in to end.
    fetest::Fade().frames = 2;
  }
  GraffitiToolsRecord* Start() {
    graffitiToolsCreate(hideout_);
    Frame();
    return graffitiTools();
  }
  void Press(u32 bits) {
    padState.pressed = bits;
    Frame();
  }
  // Up to the running state after the fade-in.
  GraffitiToolsRecord* Running() {
    GraffitiToolsRecord* h = Start();
    Frames(4);
    // A failed check here is only reported and the record is still returned, so later failures in
    // a test may stem from a host that never reached state 2.
    EXPECT_EQ(h->state, 2);
    return h;
  }
  TaskRecord* hideout_ = nullptr;
};

TEST_F(GraffitiToolsTest, TheHostStartsOnTheTopMenuAndCleansUpWhenItEnds) {
  // The count covers every texture in use, so the test compares against this baseline and not
  // against zero.
  const s32 used = kpCountUsedTextures();
  kpSetBackColor(0xFF808080u);
  GraffitiToolsRecord* h = Start();
  EXPECT_EQ(kpGetBackColor(), 0xFF000000u);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->size, 1);
  EXPECT_EQ(h->screen, kToolsScreenTopMenu);
  EXPECT_EQ(h->canvas, nullptr);
  EXPECT_EQ(pdGetCallback(), &graffitiToolsPointerRoutine);
  ASSERT_FALSE(fetest::Fade().sets.empty());
  // A negative step fades in and a positive one fades out; leaving the tools uses the same colour
  // with +0.04.
  EXPECT_EQ(fetest::Fade().sets[0], (std::pair<u32, float>{0xFF000000u, -0.04f}));
  Frames(3);
  Press(0x80);  // to the size item
  Press(0x4);
  EXPECT_EQ(h->screen, kToolsScreenSizeMenu);
  EXPECT_EQ(h->sizeCursor, 1);  // the size chosen so far: large
  Press(0x4);
  EXPECT_NE(h->canvas, nullptr);
  // A canvas is made of four textures, and the host must give all four back when it ends.
  EXPECT_EQ(kpCountUsedTextures(), used + 4);
  taskKill(&h->task);
  // The kill shows its effect only after a frame has run, so the checks on the released textures
  // and the pointer routine have to follow it.
  Frame();
  EXPECT_EQ(graffitiTools(), nullptr);
  EXPECT_EQ(kpCountUsedTextures(), used);
  EXPECT_EQ(pdGetCallback(), nullptr);
}

TEST_F(GraffitiToolsTest, HeldDirectionsRepeatOnTheirFifteenthFrameAndEveryThirdAfter) {
  GraffitiToolsRecord* h = Start();
  struct Direction {
    u32 bit;
    s32 timer;
  };
  // Each direction bit has its own timer in the host's record: left, right, up and down use 0 to 3
  // in that order.
  for (const Direction& d : {Direction{0x40, 0}, Direction{0x80, 1}, Direction{0x10, 2}, Direction{0x20, 3}}) {
    SCOPED_TRACE(d.bit);
    padState.held = 0;
    Frame();
    std::vector<int> at15, repeats;
    for (int frame = 1; frame <= 21; ++frame) {
      padState.held = d.bit;
      Frame();
      // The timer reads 15 on frame 15 and again every three frames, and graffitiToolsRepeat
      // answers on exactly those frames. Both lists are kept so that the timer and the answer are
      // checked against each other.
      if (h->repeat[d.timer] == 15.0f) at15.push_back(frame);
      if (graffitiToolsRepeat(d.bit)) repeats.push_back(frame);
      for (u32 other : {0x10u, 0x20u, 0x40u, 0x80u})
        if (other != d.bit) {
          EXPECT_EQ(graffitiToolsRepeat(other), 0);
        }
    }
    EXPECT_EQ(at15, (std::vector<int>{15, 18, 21}));
    EXPECT_EQ(repeats, (std::vector<int>{15, 18, 21}));
    // The question must name one direction alone; with another bit added the answer is 0 even on a
    // repeat frame.
    EXPECT_EQ(graffitiToolsRepeat(d.bit | 0x1), 0);
    padState.held = 0;
    // Letting go puts the timer back to 0, so the next hold waits the full fifteen frames again.
    Frame();
    EXPECT_EQ(h->repeat[d.timer], 0.0f);
  }
}

TEST_F(GraffitiToolsTest, StickFlagsAnswerOnlyOnTheCrossingFrame) {
  GraffitiToolsRecord* h = Start();
  struct Step {
    s32 x, y;
    s32 flags;  // of the mask 0xF0
  };
  // A flag needs the stick at 64 or more now and below that the frame before: 63 gives nothing, 64
  // gives 0x80, and 127 after it nothing. In the last step y was already at -64, so only the new x
  // of 64 answers.
  const Step steps[] = {{0, 0, 0},      {63, 0, 0},   {64, 0, 0x80}, {127, 0, 0}, {127, 0, 0},    {0, 0, 0},
                        {-64, 0, 0x40}, {-127, 0, 0}, {0, 64, 0x20}, {0, 100, 0}, {0, -64, 0x10}, {64, -64, 0x80}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    padState.stickX = steps[i].x;
    padState.stickY = steps[i].y;
    Frame();
    EXPECT_EQ(h->stickX, steps[i].x);
    EXPECT_EQ(graffitiToolsStickFlags(0xF0), steps[i].flags);
    // The stick flags use the bits of 0xF0 only, so a mask of the other bits gets no answer even
    // on a crossing frame.
    EXPECT_EQ(graffitiToolsStickFlags(0x0F), 0);
  }
}

TEST_F(GraffitiToolsTest, ChoosingASizeMakesAFreshCanvasAndFreshToolScreens) {
  GraffitiToolsRecord* h = Running();
  // Taken before the first canvas exists. Used + 4 after every pass then proves that each new
  // canvas replaced the old one and did not add to it.
  const s32 used = kpCountUsedTextures();
  // The host starts at size 1, so this order makes each pass a real change of size.
  for (s32 size : {0, 2, 1}) {
    SCOPED_TRACE(size);
    h->screen = kToolsScreenTopMenu;
    h->menuCursor = 1;
    Press(0x4);
    ASSERT_EQ(h->screen, kToolsScreenSizeMenu);
    // Size 0 comes first, when no canvas has been made and so no tool screens exist to look for.
    if (size != 0) {  // the tool screens of the last canvas are still there
      ASSERT_NE(taskGet(kTaskIdGraffitiEditor), nullptr);
      ASSERT_NE(taskGet(kTaskIdNameEntry), nullptr);
    }
    // Set by hand so that the check after the choice shows the new canvas clearing it.
    h->guide = 1;
    Frame();  // the size menu kills the tool screens of the old canvas
    EXPECT_EQ(taskGet(kTaskIdGraffitiEditor), nullptr);
    EXPECT_EQ(taskGet(kTaskIdNameEntry), nullptr);
    while (h->sizeCursor > size) Press(0x40);
    while (h->sizeCursor < size) Press(0x80);
    Press(0x4);
    EXPECT_EQ(h->size, size);
    ASSERT_NE(h->canvas, nullptr);
    EXPECT_EQ(h->guide, 0);
    EXPECT_NE(taskGet(kTaskIdGraffitiEditor), nullptr);
    EXPECT_NE(taskGet(kTaskIdNameEntry), nullptr);
    ASSERT_EQ(h->canvas->count, 4u);
    const GraffitiSize& want = graffitiSizeTable[h->size];
    for (u32 i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const TextureNameEntry& e = h->canvas->entries[i];
      ASSERT_NE(e.slot, nullptr);
      // The four textures take the global indexes 545 to 548 in order.
      EXPECT_EQ(e.slot->globalIndex, s32(545 + i));
      const auto* info = static_cast<const TextureInfo*>(e.name);
      EXPECT_EQ(info->width, u32(want.textureWidth));
      EXPECT_EQ(info->height, u32(want.textureHeight));
      // The texels of canvas slot i lie at 0x8CA00000 + 0x40000 * i, which puts the last slot at
      // 0x8CAC0000. The texture holds the translated address, so the expected one is translated as
      // well.
      EXPECT_EQ(reinterpret_cast<const void*>(uintptr_t(info->address)),
                TranslateConsolePtr(reinterpret_cast<const void*>(uintptr_t(0x8CA00000u + 0x40000u * i))));
    }
    EXPECT_EQ(kpCountUsedTextures(), used + 4);  // the old canvas was released
  }
}

TEST_F(GraffitiToolsTest, StartLeavesFromBothMenusAfterTheFadeAndBackReturnsToTheTopMenu) {
  for (bool fromSizeMenu : {false, true}) {
    SCOPED_TRACE(fromSizeMenu);
    // The first pass ends with the leave request set; without the reset the check below that
    // nothing is asked for yet would fail on the second.
    hideoutMenu()->nextScreen = -1;
    GraffitiToolsRecord* h = Running();
    if (fromSizeMenu) {
      h->menuCursor = 1;
      Press(0x4);
      ASSERT_EQ(h->screen, kToolsScreenSizeMenu);
    }
    // Drops the fade-in's entry, so the single entry expected below is the fade-out.
    fetest::Fade().sets.clear();
    Press(0x8);
    EXPECT_EQ(h->screen, kToolsScreenLeave);
    Frame();
    ASSERT_EQ(fetest::Fade().sets.size(), 1u);
    EXPECT_EQ(fetest::Fade().sets[0], (std::pair<u32, float>{0xFF000000u, 0.04f}));
    // The hideout is told to leave only once the screen has gone dark; one frame into the fade the
    // request must still be unset.
    EXPECT_EQ(hideoutMenu()->nextScreen, -1);
    Frames(4);
    EXPECT_EQ(h->state, 4);
    EXPECT_EQ(hideoutMenu()->nextScreen, kHideoutScreenLeave);
    // Ends this host so that the next Running starts a new one on the top menu.
    taskKill(&h->task);
    Frame();
  }
  GraffitiToolsRecord* h = Running();
  h->menuCursor = 1;
  Press(0x4);
  Press(0x2);
  EXPECT_EQ(h->screen, kToolsScreenTopMenu);
  Press(0x2);  // back on the top menu leaves
  EXPECT_EQ(h->screen, kToolsScreenLeave);
}

TEST_F(GraffitiToolsTest, TheTopMenuCursorAndItsItems) {
  GraffitiToolsRecord* h = Running();
  // The cursor stops at both ends and does not wrap: left on item 0 stays there, and so does right
  // on item 1.
  Press(0x40);
  EXPECT_EQ(h->menuCursor, 0);
  Press(0x80);
  EXPECT_EQ(h->menuCursor, 1);
  Press(0x80);
  EXPECT_EQ(h->menuCursor, 1);
  padState.stickX = -100;  // a flick of the host's stick copy
  Frame();
  EXPECT_EQ(h->menuCursor, 0);
  // Brought back to rest before the confirm, so the stick plays no part in the item chosen.
  padState.stickX = 0;
  Press(0x4);  // item 0: the cell picker; its B hands back to the top menu
  EXPECT_EQ(h->screen, kToolsScreenPicker);
  // Choosing the item only sets the screen; the picker's task is there after the following frame.
  Frame();
  EXPECT_NE(taskGet(kTaskIdGraffitiPicker), nullptr);
  Press(0x2);
  EXPECT_EQ(h->screen, kToolsScreenTopMenu);
  EXPECT_EQ(taskGet(kTaskIdGraffitiPicker), nullptr);
}

TEST_F(GraffitiToolsTest, TheScreenRulesSwitchTheToolScreensActiveWords) {
  GraffitiToolsRecord* h = Running();
  struct Case {
    s32 screen;
    s32 lettering, editor;  // active words before
    s32 letteringAfter, editorAfter;
    bool exportMade;
  };
  // Screen 3 wants the lettering and 5 the editor. If the wanted one is off, it is switched on and
  // the other off; if it is already on, neither word is touched, so 1, 1 stays 1, 1. Screens 4 and
  // 6 switch both off and create the export.
  const Case cases[] = {
      {3, 0, 1, 1, 0, false}, {3, 0, 0, 1, 0, false}, {3, 1, 1, 1, 1, false},  // already on: left alone
      {5, 1, 0, 0, 1, false}, {5, 0, 0, 0, 1, false}, {5, 1, 1, 1, 1, false},
      {4, 1, 0, 0, 0, true},  {6, 0, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << " " << c.lettering << c.editor);
    // A quiet frame on the top menu: the last case's export goes, the tool screens stay inactive.
    if (TaskRecord* t = taskGet(kTaskIdGraffitiExport)) taskKill(t);
    // The words are null while their tool screens do not exist, as in the first pass, where no
    // canvas has been chosen.
    for (s32* active : {nameEntryActive(), graffitiEditorActive()})
      if (active != nullptr) *active = 0;
    h->screen = kToolsScreenTopMenu;
    Frame();
    ASSERT_EQ(taskGet(kTaskIdGraffitiExport), nullptr);
    if (!taskGet(kTaskIdGraffitiEditor)) graffitiEditorCreate(&h->task);
    if (!taskGet(kTaskIdNameEntry)) nameEntryCreate(&h->task);
    *nameEntryActive() = c.lettering;
    *graffitiEditorActive() = c.editor;
    h->screen = c.screen;
    // Called directly instead of through Frame, so the tool screens' own tasks cannot run between
    // the rule and the checks.
    graffitiToolsExec(&h->task);
    EXPECT_EQ(*nameEntryActive(), c.letteringAfter);
    EXPECT_EQ(*graffitiEditorActive(), c.editorAfter);
    EXPECT_EQ(taskGet(kTaskIdGraffitiExport) != nullptr, c.exportMade);
  }
}

TEST_F(GraffitiToolsTest, TheGuideOnlyAtTheSmallSizeAndUntilANewCanvas) {
  GraffitiToolsRecord* h = Running();
  // The small size comes last, so the guide is left on for the drawing checks below.
  for (s32 size : {1, 2, 0}) {
    SCOPED_TRACE(size);
    h->size = size;
    h->guide = 0;
    padState.held = kToolsGuideButton;
    padState.pressed = 0;
    graffitiToolsCheckGuide();
    EXPECT_EQ(h->guide, 0);  // start not pressed
    padState.held = 0;
    padState.pressed = 0x8;
    graffitiToolsCheckGuide();
    EXPECT_EQ(h->guide, 0);  // the guide button not held
    padState.held = kToolsGuideButton;
    graffitiToolsCheckGuide();
    EXPECT_EQ(h->guide, size == 0 ? 1 : 0);
  }
  // Clears the pad so that the frames below do not see Start and leave the tools.
  padState = PadState{};
  kpQueueReset();
  graffitiToolsDrawGuide();
  const auto strips = Strips();
  ASSERT_FALSE(strips.empty());
  for (const auto& s : strips)
    for (const QueueVertex& v : s.v) {
      // The guide is an outline from (272, 152) to (368, 232), 96 by 80 around the point (320,
      // 192). Every vertex has to lie within 2 of one of its edges.
      EXPECT_EQ(v.colour, 0xFF787878u);
      EXPECT_TRUE(std::abs(v.x - 272) < 2 || std::abs(v.x - 368) < 2 || std::abs(v.y - 152) < 2 ||
                  std::abs(v.y - 232) < 2);
    }
  Frames(5);
  EXPECT_EQ(h->guide, 1);  // kept
  h->screen = kToolsScreenSizeMenu;
  // The small size is chosen again on purpose: it allows the guide, so the cleared flag must come
  // from the new canvas and not from the size.
  h->sizeCursor = 0;
  Press(0x4);
  EXPECT_EQ(h->guide, 0);  // a new canvas
  kpQueueReset();
  graffitiToolsDrawGuide();
  EXPECT_TRUE(Strips().empty());
}

// The colours of the queued strips' first vertices.
std::vector<u32> StripColours(const std::vector<drawtest::Strip>& strips) {
  // One colour per strip in drawing order, which lets a caller count how often a set was drawn.
  std::vector<u32> out;
  for (const auto& s : strips)
    if (!s.v.empty()) out.push_back(s.v[0].colour);
  return out;
}

TEST_F(GraffitiToolsTest, TheMenusDrawTheirCursorsAndTheSizeMenuTheCanvasOutline) {
  GraffitiToolsRecord* h = Running();
  for (s32 item : {0, 1}) {
    SCOPED_TRACE(item);
    h->menuCursor = item;
    Frame();
    const std::vector<u32> colours = StripColours(Strips());
    EXPECT_EQ(std::count(colours.begin(), colours.end(), kCursorFirst), item == 0 ? 1 : 0);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), kCursorSecond), item == 1 ? 1 : 0);
  }
  // The loop left the cursor on item 1, so this confirm opens the size menu.
  Press(0x4);
  ASSERT_EQ(h->screen, kToolsScreenSizeMenu);
  for (s32 size : {0, 1, 2}) {
    SCOPED_TRACE(size);
    h->sizeCursor = size;
    Frame();
    EXPECT_EQ(kpGetBackColor(), 0xFF323232u);
    // The cursor's set is moved by 131 per size, giving x 0, 131 and 262.
    EXPECT_EQ(graffitiToolsSpriteSet(toolsblock::kSizeCursor)->x, 131.0f * float(size));
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& s : Strips())
      for (const QueueVertex& v : s.v)
        if (v.colour == 0xFF787878u)
          minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minY = std::min(minY, v.y),
          maxY = std::max(maxY, v.y);
    const GraffitiSize& g = graffitiSizeTable[size];
    EXPECT_NEAR(minX, g.canvasLeft, 1.5f);
    EXPECT_NEAR(maxX, g.canvasLeft + float(g.canvasWidth), 1.5f);
    EXPECT_NEAR(minY, g.canvasTop, 1.5f);
    EXPECT_NEAR(maxY, g.canvasTop + float(g.canvasHeight), 1.5f);
  }
}

TEST_F(GraffitiToolsTest, ThePanelsPiecesForEachKindOfAnswer) {
  // The panel draws nothing without a host, so one must be running even though its record is not
  // used here.
  Running();
  struct Case {
    s32 answers;
    std::vector<u32> colours;  // the sets drawn, in order
    float highlightX, highlightY;
  };
  // Answers 0 draws the bare panel and 3 a single button; 1, 2 and 5 draw a pair, with the
  // highlight between backs and labels. From the panel at (17, 23) the highlight is offset by
  // (-254, -53) for 1, (-147, -53) for 2 and (-200, -53) for 3, so 1 gives (-237, -30); for 5 it
  // sits on the panel's own position.
  const Case cases[] = {
      {0, {kPanelColour}, 0, 0},
      {3, {kPanelColour, kTint, kButtonColour}, -183, -30},
      {1, {kPanelColour, kButtonsBackColour, kTint, kLabelsColour}, -237, -30},
      {2, {kPanelColour, kButtonsBackColour, kTint, kLabelsColour}, -130, -30},
      {5, {kPanelColour, kButtonsBackColour, kTint, kLabelsColour}, 17, 23},
  };
  const char* lines[kToolsPanelLines] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    kpQueueReset();
    graffitiToolsPanel(17, 23, lines, c.answers);
    std::vector<u32> colours;
    for (const auto& s : Strips())
      if (!s.v.empty()) colours.push_back(s.v[0].colour);
    EXPECT_EQ(colours, c.colours);
    const SpriteSet* panel = graffitiToolsSpriteSet(toolsblock::kPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->depth, -1.0f);
    if (c.answers != 0) {
      const SpriteSet* highlight = graffitiToolsSpriteSet(toolsblock::kPanelHighlight);
      EXPECT_EQ(highlight->x, c.highlightX);
      EXPECT_EQ(highlight->y, c.highlightY);
      EXPECT_EQ(highlight->depth, -0.8f);
    }
  }
}

TEST_F(GraffitiToolsTest, WithoutTheHostTheCallsAnswerNothing) {
  // Everything up to Start runs with no host task, so each call must find that out for itself and
  // return before it touches a record. The last part shows the same setter working once a host
  // exists.
  EXPECT_EQ(graffitiToolsSetScreen(3), nullptr);
  EXPECT_EQ(graffitiToolsRepeat(0x40), 0);
  EXPECT_EQ(graffitiToolsStickFlags(0xF0), 0);
  graffitiToolsCheckGuide();
  kpQueueReset();
  graffitiToolsDrawGuide();
  graffitiToolsPanel(0, 0, nullptr, 3);
  EXPECT_TRUE(Strips().empty());
  GraffitiToolsRecord* h = Start();
  EXPECT_EQ(graffitiToolsSetScreen(5), &h->task);
  EXPECT_EQ(h->screen, 5);
}

TEST_F(GraffitiToolsTest, TheBlockAccessorUsesOnlyWordsThatNameThePlaceOfTheImage) {
  kit::ToolsBlock b;
  b.Texts(toolsblock::kTexts, {"ZERO", "", "TWO"});
  b.Texts(toolsblock::kDesignTextsFirst, {"DESIGN A"});
  b.RawSlot(toolsblock::kDesignTextsSecond, 0xFFFFFFFFu);
  b.Sprites(toolsblock::kPanel, {{0, 0, 8, 8, kPanelColour}});
  b.RawSlot(toolsblock::kPanelHighlight, 0x10000000u);                            // outside the image
  b.RawSlot(toolsblock::kTopBack, ImageAddress(kGraffitiToolsBlockAddress) + 2);  // off a word
  const u32 set = b.Sprites(toolsblock::kTopItems, {{0, 0, 8, 8, kPanelColour}});
  // The second word of a set is its entry count. It is changed after Sprites has written a valid
  // set, so the count alone makes the set unusable.
  b.block().Word(set + 4, 0x7FFFFFFFu);  // more entries than the image holds
  b.Install();
  EXPECT_STREQ(graffitiToolsText(0), "ZERO");
  EXPECT_EQ(graffitiToolsText(1), nullptr);
  EXPECT_STREQ(graffitiToolsText(2), "TWO");
  EXPECT_EQ(graffitiToolsText(-1), nullptr);
  EXPECT_STREQ(graffitiToolsDesignText(toolsblock::kDesignTextsFirst, 0), "DESIGN A");
  EXPECT_EQ(graffitiToolsDesignText(toolsblock::kDesignTextsSecond, 0), nullptr);
  EXPECT_EQ(graffitiToolsDesignText(toolsblock::kTexts, 0), nullptr);  // not a design table
  EXPECT_NE(graffitiToolsSpriteSet(toolsblock::kPanel), nullptr);
  EXPECT_EQ(graffitiToolsSpriteSet(toolsblock::kPanelHighlight), nullptr);
  EXPECT_EQ(graffitiToolsSpriteSet(toolsblock::kTopBack), nullptr);
  EXPECT_EQ(graffitiToolsSpriteSet(toolsblock::kTopItems), nullptr);
  EXPECT_EQ(graffitiToolsSpriteSet(toolsblock::kSizeBack), nullptr);  // a zero word
  // kTableBytes is the first offset past the table, and kTexts + 1 does not lie on a word.
  EXPECT_EQ(graffitiToolsBlockSlot(toolsblock::kTableBytes), nullptr);
  EXPECT_EQ(graffitiToolsBlockSlot(toolsblock::kTexts + 1), nullptr);
  // An unterminated text at the image's end.
  const u32 end = ImageAddress(0x20000000u) + host::kImageSize - 4;
  // Fills the image's last four bytes with letters and no terminator, so a search for the text's
  // end would run out of the image; the accessor has to answer null instead.
  std::memset(reinterpret_cast<void*>(uintptr_t(end)), 'A', 4);
  const u32 table = ImageAddress(0x20F00000u);
  std::memcpy(reinterpret_cast<void*>(uintptr_t(table)), &end, 4);
  kit::ToolsBlock c;
  c.RawSlot(toolsblock::kTexts, table);
  c.Install();
  EXPECT_EQ(graffitiToolsText(0), nullptr);
}

TEST_F(GraffitiToolsTest, PointerHitsIncludeTheRectangleEdgesAndTheFirstListWins) {
  const ToolsHitRect a[2] = {{10, 20, 30, 40}, {100, 100, 5, 5}};
  const ToolsHitRect b[1] = {{0, 0, 200, 200}};
  const ToolsHitList la{2, a}, lb{1, b};
  const ToolsHitEntry entries[2] = {{7, 0, &la}, {9, 4, &lb}};
  struct Case {
    float x, y;
    s32 id;
  };
  // A rectangle is x, y, width and height with both far edges included: the first one reaches 10 +
  // 30 = 40 and 20 + 40 = 60, so (40, 60) gives 7 while 40.01 falls through to the larger area of
  // id 9. Points inside both lists go to the earlier entry.
  for (const Case& c : {Case{10, 20, 7}, Case{40, 60, 7}, Case{40.01f, 60, 9}, Case{9.99f, 20, 9}, Case{105, 105, 7},
                        Case{200, 200, 9}, Case{200.5f, 0, -1}, Case{-1, -1, -1}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(graffitiToolsHitTest(entries, 2, c.x, c.y), c.id);
  }
  EXPECT_EQ(graffitiToolsHitTest(nullptr, 2, 10, 20), -1);
  // A move stores the id; a press stores it and injects confirm into the next pad read.
  graffitiToolsPointerId = -1;
  // The pad library is handed pointers into this local storage, so it has to stay alive until
  // pdExit at the end of the test.
  std::vector<u8> storage(12 * kPadBufferSize, 0);
  void* buffers[12];
  for (int i = 0; i < 12; ++i) buffers[i] = storage.data() + i * kPadBufferSize;
  pdInitPeripheralEx(0, nullptr, buffers, nullptr, 12);
  pdReadPad();
  graffitiToolsPointer(entries, 2, 15, 25, false);
  EXPECT_EQ(graffitiToolsPointerId, 7);
  graffitiToolsPointer(entries, 2, 150, 150, true);
  EXPECT_EQ(graffitiToolsPointerId, 9);
  // The injected confirm shows up in one read only, so the order of these reads matters: this one
  // takes it and the next must come back without it.
  const PadRecord* pad = pdReadPad();
  ASSERT_NE(pad, nullptr);
  EXPECT_NE(pad->held & 0x4, 0u);
  EXPECT_EQ(pdReadPad()->held & 0x4, 0u);            // the next read only
  graffitiToolsPointer(entries, 2, 300, 300, true);  // a press on nothing injects nothing
  EXPECT_EQ(graffitiToolsPointerId, -1);
  EXPECT_EQ(pdReadPad()->held & 0x4, 0u);
  pdExit();
}

}  // namespace
