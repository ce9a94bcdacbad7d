// The graffiti editor over the tools host and a kit tools block: dabs and strokes read back from the canvas
// texels, taking the last stroke back, erasing, the brush and the view at the edges and zooms, the menu
// navigation, the exit dialog, the spray sound, and the menu screen on the recording device.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/frontend/graffitiEditor.h"
#include "SRCGAME/frontend/graffitiExport.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/texelPaint.h"
#include "hideout_screens_fixture.h"
#include "kit/tools_block_writer.h"

namespace {

constexpr u16 kInk = 0xF111;  // the starting colour 0xFF101010
constexpr u32 kPadB = 0x2, kPadA = 0x4, kPadUp = 0x10, kPadDown = 0x20, kPadLeft = 0x40, kPadRight = 0x80,
              kPadY = 0x200, kPadX = 0x400;
constexpr s32 kRight = 0x4000, kLeft = 0xC000, kUp = 0;

// Each of the editor's sets is one quad of its own colour, whose red never matches the palette, the tints or
// the frames.
u32 SetColour(u32 offset) { return 0xFF000000u | (offset << 12) | 0x5Au; }

u16* Texels(s32 slot) {
  return static_cast<u16*>(
      TranslateConsolePtr(reinterpret_cast<const void*>(uintptr_t(0x8CA00000u + u32(slot) * 0x40000u))));
}

void Noop(TaskRecord*) {}

class GraffitiEditorTest : public fetest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    kit::ToolsBlock b;
    // Tools text n is n letters long, so the glyphs drawn tell which text it was.
    std::vector<std::string> texts;
    for (int n = 0; n <= 60; ++n) texts.push_back(std::string(size_t(n), 'A'));
    b.Texts(toolsblock::kTexts, texts);
    for (u32 offset : {editorblock::kBack,
                       editorblock::kDialogFrame,
                       editorblock::kMenuFrame,
                       editorblock::kHelp,
                       editorblock::kCursorSmall,
                       editorblock::kCursorButton,
                       editorblock::kCursorWide,
                       editorblock::kToolBarMenu,
                       editorblock::kToolBar,
                       editorblock::kLayer0Menu,
                       editorblock::kLayer0,
                       editorblock::kLayer0Selected,
                       editorblock::kLayer1Menu,
                       editorblock::kLayer1,
                       editorblock::kLayer1Selected,
                       editorblock::kMenuPanel,
                       editorblock::kBrushPaint,
                       editorblock::kBrushErase,
                       editorblock::kClearDialog,
                       editorblock::kZoomButtons,
                       editorblock::kZoomDialog,
                       toolsblock::kPanel,
                       toolsblock::kPanelHighlight,
                       toolsblock::kPanelButtonsBack,
                       toolsblock::kPanelButtonLabels})
      b.Sprites(offset, {{0, 0, 4, 4, SetColour(offset)}});
    b.Install();
    savedFont_ = textFonts[0];
    static TextureList none{nullptr, 0};
    textFonts[0].textures = &none;
    textFonts[0].advance = 16.0f;  // 8 screen units a single-byte glyph
    textFonts[0].lineHeight = 16.0f;
    textFonts[0].cellWidth = textFonts[0].cellHeight = 16.0f;
    textFonts[0].sheetSize = 256.0f;
    textFonts[0].columns = textFonts[0].rows = 16;
    textSetFont(0);
    gameLanguage = 1;
    fetest::Calls() = fetest::ScreenCalls{};
    fetest::Fade().frames = 1;
    flow_ = taskCreate(nullptr, Noop, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 64, 6, 0);
    controller_ = taskCreate(flow_, Noop, nullptr, nullptr, nullptr, sizeof(HideoutMenuRecord), kTaskIdHideoutMenu, 0);
    hideoutMenu()->nextScreen = -1;
    graffitiToolsCreate(controller_);
    Frames(3);
    host_ = graffitiTools();
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override {
    textFonts[0] = savedFont_;
    textSetFont(0);
    gameLanguage = 1;
    FrontEndTest::TearDown();
  }
  // A fresh canvas of the size with the editor shown on it.
  GraffitiEditorRecord* Open(s32 size) {
    host_->screen = kToolsScreenSizeMenu;
    Frame();  // the tool screens of an older canvas go
    host_->sizeCursor = size;
    Press(kPadA);
    host_->screen = kToolsScreenEditor;
    Frame();
    GraffitiEditorRecord* e = graffitiEditor();
    EXPECT_NE(e, nullptr);
    if (e == nullptr) return nullptr;
    EXPECT_EQ(e->active, 1);
    EXPECT_EQ(e->textureList, host_->canvas);
    size_ = size;
    return e;
  }
  GraffitiEditorRecord* OpenPainting(s32 size) {
    GraffitiEditorRecord* e = Open(size);
    Press(kPadA);  // the paint button
    EXPECT_EQ(e->mode, kGraffitiModePaint);
    return e;
  }
  void Press(u32 bits) {
    padState.pressed = bits;
    Frame();
  }
  // The stick held at the angle for the frames, then let go.
  void Stick(s32 angle, int frames) {
    padState.stickAngle = angle;
    padState.stickMagnitude = 1.0f;
    Frames(frames);
    padState.stickMagnitude = 0.0f;
  }
  // A trigger pressed for one frame (1 right, 2 left) and released.
  void Dab(int trigger) {
    (trigger == 1 ? padState.trigger1 : padState.trigger2) = 255;
    Frame();
    padState.trigger1 = padState.trigger2 = 0;
    Frame();
  }
  s32 Width() const { return graffitiSizeTable[size_].textureWidth; }
  u16 At(s32 slot, s32 x, s32 y) const { return Texels(slot)[y * Width() + x]; }
  bool Empty(s32 slot) const {
    const s32 n = Width() * graffitiSizeTable[size_].textureHeight;
    return std::all_of(Texels(slot), Texels(slot) + n, [](u16 t) { return t == 0; });
  }
  // The slot's texels in the rectangle as rows: '#' full colour, '.' zero, '?' anything else.
  std::vector<std::string> Picture(s32 slot, s32 x0, s32 y0, s32 x1, s32 y1, u16 ink = kInk) const {
    std::vector<std::string> rows;
    for (s32 y = y0; y < y1; ++y) {
      std::string row;
      for (s32 x = x0; x < x1; ++x) row += At(slot, x, y) == ink ? '#' : At(slot, x, y) == 0 ? '.' : '?';
      rows.push_back(row);
    }
    return rows;
  }
  // The glyph quads of the texts queued at row y, by their left edges.
  std::vector<float> GlyphsAt(float y) {
    std::vector<float> xs;
    for (const drawtest::Strip& s : Strips())
      if (s.v.size() == 4 && std::abs(s.v[0].y - y) < 0.5f && s.v[0].colour == 0xFFFFFFFFu)
        xs.push_back(std::min({s.v[0].x, s.v[1].x, s.v[2].x, s.v[3].x}));
    std::sort(xs.begin(), xs.end());
    return xs;
  }
  // Whether the set's quad was queued in the last display.
  bool Drawn(u32 offset) {
    for (const drawtest::Strip& s : Strips())
      if (!s.v.empty() && (s.v[0].colour & 0x00FFF000u) == (SetColour(offset) & 0x00FFF000u)) return true;
    return false;
  }

  TaskRecord* flow_ = nullptr;
  TaskRecord* controller_ = nullptr;
  GraffitiToolsRecord* host_ = nullptr;
  s32 size_ = 0;
  TextFont savedFont_;
};

// The texel at (x, y) of a dab centred on the texel grid line (cx, cy): the outer ring through the mask,
// the inner squares full.
struct DabCase {
  int trigger;
  s32 outerLow, outerHigh;  // the first pass's half-open texel range on both axes
  s32 innerLow, innerHigh;  // where the full-mask passes reach
};

TEST_F(GraffitiEditorTest, ASingleFrameDabLeavesThreeConcentricSquaresWithTheStrengthMasks) {
  // At the start the brush is at the canvas centre, texel (64, 64) of the small canvas: radius 7.5 for the
  // right trigger, 2.0 for the left, both at strength 3 (masks 0xA5A5, 0xFFFF, 0xFFFF).
  const DabCase cases[] = {{1, 57, 72, 58, 71}, {2, 62, 66, 63, 65}};
  for (const DabCase& c : cases) {
    SCOPED_TRACE(c.trigger);
    GraffitiEditorRecord* e = OpenPainting(0);
    Dab(c.trigger);
    EXPECT_EQ(e->brush.strength, 3);
    EXPECT_EQ(e->brush.radius, c.trigger == 1 ? 7.5f : 2.0f);
    for (s32 y = 40; y < 90; ++y)
      for (s32 x = 40; x < 90; ++x) {
        const bool inner = x >= c.innerLow && x < c.innerHigh && y >= c.innerLow && y < c.innerHigh;
        const bool outer = x >= c.outerLow && x < c.outerHigh && y >= c.outerLow && y < c.outerHigh;
        const bool want = inner || (outer && texelMaskWrites(0xA5A5, x, y));
        ASSERT_EQ(At(kGraffitiSlotWork, x, y), want ? kInk : 0) << x << ", " << y;
      }
    EXPECT_TRUE(Empty(kGraffitiSlotLayer0));  // pending in the work slot until the next stroke
  }
}

TEST_F(GraffitiEditorTest, ATwoFrameStrokeFillsTheHullBetweenTheSquares) {
  struct Case {
    const char* name;
    int first, second;  // the triggers of the two frames
    s32 angle;
    std::vector<std::pair<s32, s32>> painted;  // texels a stroke cut short would miss
  };
  const Case cases[] = {
      {"straight", 1, 1, kRight, {{72, 58}, {72, 69}}},
      {"diagonal", 1, 1, 0x6000, {{72, 60}, {60, 72}}},                  // the notches between the squares are filled
      {"big then small", 1, 2, kRight, {{71, 68}, {71, 70}, {64, 72}}},  // the big square stays whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraffitiEditorRecord* e = OpenPainting(0);
    (c.first == 1 ? padState.trigger1 : padState.trigger2) = 255;
    Frame();
    padState.trigger1 = padState.trigger2 = 0;
    (c.second == 1 ? padState.trigger1 : padState.trigger2) = 255;
    padState.stickAngle = c.angle;
    padState.stickMagnitude = 1.0f;
    Frame();
    padState = PadState{};
    EXPECT_EQ(e->sampleCount, 2u);
    EXPECT_EQ(e->previous.x, 64.0f);
    const std::vector<std::string> rows = Picture(kGraffitiSlotWork, 40, 40, 100, 100);
    for (const auto& [x, y] : c.painted) EXPECT_EQ(At(kGraffitiSlotWork, x, y), kInk) << x << ", " << y;
    // The inner squares' full passes leave no hole, the hull no spill past the squares' bounds.
    for (s32 y = 60; y < 68; ++y)
      for (s32 x = 60; x < 68; ++x) EXPECT_EQ(At(kGraffitiSlotWork, x, y), kInk) << x << ", " << y;
    const float left = std::min(e->brush.x - e->brush.radius, e->previous.x - e->previous.radius) - 1.0f;
    const float right = std::max(e->brush.x + e->brush.radius, e->previous.x + e->previous.radius) + 1.0f;
    const float top = std::min(e->brush.y - e->brush.radius, e->previous.y - e->previous.radius) - 1.0f;
    const float bottom = std::max(e->brush.y + e->brush.radius, e->previous.y + e->previous.radius) + 1.0f;
    for (s32 y = 0; y < 128; ++y)
      for (s32 x = 0; x < 128; ++x)
        if (float(x) < left || float(x) > right || float(y) < top || float(y) > bottom) {
          ASSERT_EQ(At(kGraffitiSlotWork, x, y), 0) << x << ", " << y;
        }
    // Rows through the middle hold one run: a fan that crossed itself would leave gaps.
    for (s32 y = 60; y < 68; ++y) {
      const std::string& r = rows[size_t(y - 40)];
      const size_t a = r.find('#'), b = r.rfind('#');
      ASSERT_NE(a, std::string::npos);
      for (size_t i = a + 2; i + 2 < b; ++i) EXPECT_EQ(r[i], '#') << "row " << y << ": " << r;
    }
  }
}

TEST_F(GraffitiEditorTest, TheHullOfTwoSquaresGoesAroundThemWithoutCrossing) {
  using P = TexelPoint;
  struct Case {
    const char* name;
    std::vector<P> points;
    s32 count;
  };
  const auto square = [](float cx, float cy, float r) {
    return std::vector<P>{{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r}, {cx - r, cy + r}};
  };
  const auto both = [&](std::vector<P> a, const std::vector<P>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"diagonal move", both(square(10, 10, 2), square(14, 14, 2)), 6},
      {"aligned move", both(square(10, 10, 2), square(16, 10, 2)), 4},
      {"one holds the other", both(square(10, 10, 7.5f), square(12, 10, 2)), 4},
      {"small then big, diagonal", both(square(10, 10, 2), square(16, 16, 7.5f)), 6},
      {"the same square", both(square(10, 10, 2), square(10, 10, 2)), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    P hull[8];
    const s32 n = graffitiHull(c.points.data(), s32(c.points.size()), hull);
    ASSERT_EQ(n, c.count);
    // Convex and turning one way: every point lies on the inner side of every edge.
    for (s32 i = 0; i < n; ++i) {
      const P& a = hull[i];
      const P& b = hull[(i + 1) % n];
      for (const P& p : c.points) EXPECT_GE((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x), -1e-4f);
    }
  }
}

TEST_F(GraffitiEditorTest, YTakesBackTheLastStrokeOnly) {
  GraffitiEditorRecord* e = OpenPainting(0);
  Dab(1);  // A at texel 64
  Stick(kRight, 5);
  EXPECT_EQ(e->brush.x, 94.0f);
  Dab(2);  // B at texel 94: A is merged into the layer as B begins
  EXPECT_EQ(At(kGraffitiSlotLayer0, 64, 64), kInk);
  EXPECT_EQ(At(kGraffitiSlotWork, 94, 64), kInk);
  EXPECT_EQ(At(kGraffitiSlotLayer0, 94, 64), 0);
  const std::vector<std::string> layer = Picture(kGraffitiSlotLayer0, 0, 0, 128, 128);
  Press(kPadY);
  EXPECT_TRUE(Empty(kGraffitiSlotWork));
  EXPECT_EQ(Picture(kGraffitiSlotLayer0, 0, 0, 128, 128), layer);
  Press(kPadY);  // nothing more goes
  EXPECT_EQ(Picture(kGraffitiSlotLayer0, 0, 0, 128, 128), layer);
  EXPECT_EQ(At(kGraffitiSlotLayer0, 64, 64), kInk);
}

TEST_F(GraffitiEditorTest, AfterAColourChoiceOrALayerSwapYTakesNothingBack) {
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    GraffitiEditorRecord* e = OpenPainting(0);
    Dab(1);
    if (swap) {
      Press(kPadB);  // to the menu
      e->menuItem = kGraffitiItemLayer;
      Press(kPadA);
      EXPECT_EQ(e->currentLayer, 1);
      EXPECT_EQ(e->workLayer, 1);
      e->menuItem = kGraffitiItemPaint;
    } else {
      Press(kPadA);  // the colour under the palette cursor
      EXPECT_EQ(e->mode, kGraffitiModeMenu);
    }
    EXPECT_TRUE(Empty(kGraffitiSlotWork));
    EXPECT_EQ(At(kGraffitiSlotLayer0, 64, 64), kInk);
    Press(kPadA);
    ASSERT_EQ(e->mode, kGraffitiModePaint);
    Press(kPadY);
    EXPECT_EQ(At(kGraffitiSlotLayer0, 64, 64), kInk);
    if (swap) {  // the next stroke goes to the front layer
      Stick(kRight, 5);
      Dab(1);
      Press(kPadB);
      EXPECT_EQ(At(kGraffitiSlotLayer1, 94, 64), kInk);
      EXPECT_EQ(At(kGraffitiSlotLayer0, 94, 64), 0);
      EXPECT_EQ(At(kGraffitiSlotLayer1, 64, 64), 0);
    }
  }
}

TEST_F(GraffitiEditorTest, ErasingWorksOnACopyThatYRestoresAndLeavingWritesBack) {
  GraffitiEditorRecord* e = Open(0);
  texelFillRect(e->textureList, kGraffitiSlotLayer0, 0, 0, 128, 128, 0xFF101010u, 0xFFFF);
  Press(kPadX);
  ASSERT_EQ(e->mode, kGraffitiModeErase);
  EXPECT_EQ(e->menuItem, kGraffitiItemErase);
  EXPECT_EQ(At(kGraffitiSlotWork, 10, 10), kInk);  // the copy of the layer
  Dab(2);                                          // erase 62..65 around texel 64
  Stick(kRight, 5);
  Dab(2);  // and around 94
  EXPECT_EQ(At(kGraffitiSlotWork, 64, 64), 0);
  EXPECT_EQ(At(kGraffitiSlotWork, 94, 64), 0);
  EXPECT_EQ(At(kGraffitiSlotLayer0, 64, 64), 0);  // copied back when the second stroke began
  EXPECT_EQ(At(kGraffitiSlotLayer0, 94, 64), kInk);
  Press(kPadY);
  EXPECT_EQ(At(kGraffitiSlotWork, 94, 64), kInk);  // the last erase stroke undone
  EXPECT_EQ(At(kGraffitiSlotWork, 64, 64), 0);
  EXPECT_EQ(Picture(kGraffitiSlotWork, 60, 62, 68, 63), std::vector<std::string>{"##....##"});
  Stick(kRight, 2);
  Dab(2);  // a third stroke around 106
  Press(kPadB);
  EXPECT_EQ(e->mode, kGraffitiModeMenu);
  EXPECT_EQ(At(kGraffitiSlotLayer0, 106, 64), 0);  // written to the layer on leaving
  EXPECT_EQ(At(kGraffitiSlotLayer0, 94, 64), kInk);
  EXPECT_EQ(At(kGraffitiSlotLayer0, 64, 64), 0);
  EXPECT_TRUE(Empty(kGraffitiSlotWork));
}

TEST_F(GraffitiEditorTest, TheBrushStopsAtTheCanvasEdgesAndTheWindowIsPinned) {
  GraffitiEditorRecord* e = Open(2);  // 512 x 128
  Press(kPadRight);
  Press(kPadRight);
  Press(kPadRight);
  ASSERT_EQ(e->menuItem, kGraffitiItemZoom);
  Press(kPadA);
  Press(kPadRight);
  Press(kPadRight);
  EXPECT_EQ(e->zoomIndex, 2);
  Press(kPadA);
  e->menuItem = kGraffitiItemPaint;
  Press(kPadA);
  ASSERT_EQ(e->mode, kGraffitiModePaint);
  // At the centre: the window is 128 x 64 texels shown at 512 x 256 and the brush in its middle.
  GraffitiView v = graffitiEditorView(e);
  EXPECT_EQ(v.width, 512.0f);
  EXPECT_EQ(v.height, 256.0f);
  EXPECT_EQ(v.windowRight - v.windowLeft, 128.0f);
  EXPECT_EQ(v.windowBottom - v.windowTop, 64.0f);
  EXPECT_EQ(v.windowLeft, 192.0f);
  EXPECT_EQ(graffitiToolsSpriteSet(editorblock::kBrushPaint)->x, 320.0f);
  // Each slot's sprite on the queue: 512 x 256 pixels over a quarter of the texture's width and half its
  // height.
  bool seen = false;
  for (const drawtest::Strip& s : Strips()) {
    if (s.v.size() != 4) continue;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f, u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
    for (const QueueVertex& q : s.v)
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y),
      u0 = std::min(u0, q.u), u1 = std::max(u1, q.u), v0 = std::min(v0, q.v), v1 = std::max(v1, q.v);
    if (std::abs(x1 - x0 - 512) > 1 || std::abs(y1 - y0 - 256) > 1) continue;
    seen = true;
    EXPECT_NEAR(u1 - u0, 0.25f, 0.01f);
    EXPECT_NEAR(v1 - v0, 0.5f, 0.01f);
  }
  EXPECT_TRUE(seen);
  Stick(kLeft, 200);  // 1.5 a frame at zoom 4
  Stick(kUp, 200);
  EXPECT_EQ(e->cursorX, 64.0f);
  EXPECT_EQ(e->cursorY, 128.0f);
  v = graffitiEditorView(e);
  EXPECT_EQ(v.windowLeft, 0.0f);
  EXPECT_EQ(v.windowTop, 0.0f);
  EXPECT_EQ(v.brushX, 0.0f);
  EXPECT_EQ(v.brushY, 0.0f);
  const SpriteSet* brush = graffitiToolsSpriteSet(editorblock::kBrushPaint);
  EXPECT_EQ(brush->x, 64.0f);  // the canvas's corner on the screen, not its centre
  EXPECT_EQ(brush->y, 64.0f);
  Stick(kRight, 400);
  Stick(0x8000, 200);
  EXPECT_EQ(e->cursorX, 64.0f + 512.0f);
  EXPECT_EQ(e->cursorY, 256.0f);
  v = graffitiEditorView(e);
  EXPECT_EQ(v.windowRight, 512.0f);
  EXPECT_EQ(v.windowBottom, 128.0f);
  EXPECT_EQ(brush->x, 64.0f + 512.0f);
  EXPECT_EQ(brush->y, 64.0f + 256.0f);
  // The painting at the edge stays inside the texture.
  Dab(1);
  EXPECT_EQ(At(kGraffitiSlotWork, 511, 127), kInk);
}

struct NavCase {
  s32 item;
  u32 direction;
  s32 mode;
  s32 newItem;
  s32 zoom;        // the zoom index after (-1: unchanged at 0)
  s32 paletteNow;  // the colour's palette entry after (-1: unchanged)
};

TEST_F(GraffitiEditorTest, NavigationMovesAlongTheItemRings) {
  const NavCase cases[] = {
      {31, kPadRight, 1, 132, -1, 124},  // column 24 of row 0 to its grey
      {132, kPadRight, 1, 7, -1, 0},     // and on to column 0
      {7, kPadLeft, 1, 132, -1, 124},
      {132, kPadLeft, 1, 31, -1, 24},
      {58, kPadRight, 1, 59, -1, 52},
      {110, kPadDown, 1, 10, -1, 3},  // row 4 to row 0
      {10, kPadUp, 1, 110, -1, 103},
      {40, kPadUp, 1, 15, -1, 8},
      {132, kPadUp, 1, 136, -1, 0},
      {136, kPadDown, 1, 132, -1, 124},
      {134, kPadDown, 1, 135, -1, 31},
      {137, kPadRight, 4, 138, 1, -1},  // the zoom follows the cursor
      {138, kPadRight, 4, 139, 2, -1},
      {139, kPadLeft, 4, 138, 1, -1},
      {137, kPadLeft, 4, 137, -1, -1},
      {137, kPadUp, 4, 137, -1, -1},
      {0, kPadRight, 0, 1, -1, -1},
      {2, kPadLeft, 0, 1, -1, -1},
      {5, kPadRight, 0, 6, -1, -1},
      {6, kPadRight, 0, 6, -1, -1},
      {0, kPadLeft, 0, 0, -1, -1},
      {1, kPadRight, 2, 1, -1, -1},  // erase mode stays on its button: the clear button is out of reach
      {1, kPadLeft, 2, 1, -1, -1},
      {140, kPadRight, 3, 141, -1, -1},
      {141, kPadLeft, 3, 140, -1, -1},
      {141, kPadRight, 3, 141, -1, -1},
  };
  GraffitiEditorRecord* e = Open(1);
  for (const NavCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << " dir " << c.direction << " mode " << c.mode);
    e->mode = c.mode;
    e->menuItem = c.item;
    e->zoomIndex = 0;
    e->colour = 0x12345678u;
    fetest::Calls() = fetest::ScreenCalls{};
    Press(c.direction);
    EXPECT_EQ(e->menuItem, c.newItem);
    EXPECT_EQ(e->zoomIndex, c.zoom < 0 ? 0 : c.zoom);
    const bool moved = c.newItem != c.item;
    EXPECT_EQ(fetest::Calls().Count({1, 0, 0}), moved ? 1 : 0);
    if (c.paletteNow >= 0) {
      EXPECT_EQ(e->colour, graffitiPaletteColour(c.paletteNow));
      EXPECT_EQ(e->lastColourItem, c.newItem);
      EXPECT_EQ(e->cursorKind, 4);
    } else if (c.newItem >= kGraffitiItemZoomFirst && c.newItem < kGraffitiItemClearConfirm) {
      EXPECT_EQ(e->cursorKind, 5);
      EXPECT_EQ(e->cursorScreenX, float(228 + (c.newItem - 137) * 60));
    }
  }
  // Held directions repeat; the stick flicks the cursor only outside the paint and erase modes.
  e->mode = kGraffitiModeMenu;
  e->menuItem = 0;
  padState.stickX = 100;
  Frame();
  EXPECT_EQ(e->menuItem, 1);
  padState.stickX = 0;
  Frame();
  e->mode = kGraffitiModePaint;
  e->menuItem = 8;
  padState.stickX = 100;
  Frame();
  EXPECT_EQ(e->menuItem, 8);
  padState.stickX = 0;
  e->mode = kGraffitiModeMenu;
  e->menuItem = 0;
  padState.held = kPadRight;
  Frames(15);
  padState.held = 0;
  EXPECT_EQ(e->menuItem, 1);  // the 15th frame
  EXPECT_EQ(graffitiPaletteColour(0), 0xFF101010u);
  EXPECT_EQ(graffitiPaletteColour(124), 0xFFF0F0F0u);
  EXPECT_EQ(graffitiPaletteColour(31), 0xFF484848u);
  EXPECT_EQ(graffitiPaletteColour(57), 0xFF804880u);
}

TEST_F(GraffitiEditorTest, TheButtonsOfTheMenu) {
  GraffitiEditorRecord* e = Open(0);
  struct Case {
    s32 item;
    s32 mode;
    s32 newMode, newItem;
    s32 screen;               // the host's screen asked for (-1 none)
    fetest::SoundCall sound;  // {-1, ...} none
  };
  const Case cases[] = {
      {0, 0, 1, 7, -1, {1, 0, 1}},    {1, 0, 2, 1, -1, {1, 0, 1}},    {1, 2, 0, 1, -1, {-1, 0, 0}},
      {2, 0, 3, 141, -1, {1, 0, 1}},  {3, 0, 4, 138, -1, {1, 0, 1}},  {5, 0, 0, 5, 3, {1, 0, 1}},
      {6, 0, 0, 6, 6, {2, 1, 4}},     {50, 1, 0, 0, -1, {-1, 0, 0}},  {134, 1, 0, 0, -1, {-1, 0, 0}},
      {139, 4, 0, 3, -1, {-1, 0, 0}}, {141, 3, 0, 2, -1, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << " in mode " << c.mode);
    e->mode = c.mode;
    e->menuItem = c.item;
    e->zoomIndex = 1;
    host_->screen = kToolsScreenEditor;
    fetest::Calls() = fetest::ScreenCalls{};
    Press(kPadA);
    EXPECT_EQ(e->mode, c.newMode);
    EXPECT_EQ(e->menuItem, c.newItem);
    if (c.screen >= 0) {
      EXPECT_EQ(host_->screen, c.screen);
      EXPECT_EQ(e->zoomIndex, 0);
    }
    if (c.sound.type >= 0) {
      EXPECT_EQ(fetest::Calls().Count(c.sound), 1);
    } else {
      EXPECT_TRUE(fetest::Calls().sounds.empty());
    }
    if (c.screen >= 0) {  // back to the editor from the other screens' stand-ins
      host_->screen = kToolsScreenEditor;
      if (TaskRecord* t = taskGet(kTaskIdGraffitiExport)) taskKill(t);
      Frame();
      *graffitiEditorActive() = 1;
      Frame();
    }
  }
  // Clear: the current layer and the work slot, not the other layer.
  e->mode = kGraffitiModeMenu;
  for (s32 slot : {0, 1, 2}) texelFillRect(e->textureList, slot, 0, 0, 128, 128, 0xFF101010u, 0xFFFF);
  e->menuItem = kGraffitiItemClear;
  Press(kPadA);
  ASSERT_EQ(e->menuItem, kGraffitiItemClearKeep);
  Press(kPadA);  // keep
  EXPECT_EQ(At(kGraffitiSlotLayer0, 5, 5), kInk);
  EXPECT_EQ(e->menuItem, kGraffitiItemClear);
  Press(kPadA);
  Press(kPadLeft);
  Press(kPadA);
  EXPECT_EQ(e->mode, kGraffitiModeMenu);
  EXPECT_TRUE(Empty(kGraffitiSlotLayer0));
  EXPECT_TRUE(Empty(kGraffitiSlotWork));
  EXPECT_EQ(At(kGraffitiSlotLayer1, 5, 5), kInk);
  // B leaves each mode back to its button.
  const std::pair<s32, s32> backs[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}};
  for (const auto& [mode, item] : backs) {
    SCOPED_TRACE(mode);
    e->mode = mode;
    e->menuItem = mode == 1 ? 9 : mode == 3 ? 141 : mode == 4 ? 138 : 1;
    Press(kPadB);
    EXPECT_EQ(e->mode, kGraffitiModeMenu);
    if (mode != 2) {
      EXPECT_EQ(e->menuItem, item);
    }
  }
}

TEST_F(GraffitiEditorTest, TheExitDialogLeavesOrRestoresTheMenu) {
  GraffitiEditorRecord* e = Open(1);
  fetest::Calls() = fetest::ScreenCalls{};
  Press(kPadB);
  EXPECT_EQ(e->mode, kGraffitiModeExit);
  EXPECT_EQ(e->dialogChoice, 1);
  EXPECT_EQ(e->returnMode, kGraffitiModeMenu);
  EXPECT_EQ(fetest::Calls().MenuSounds(), (std::vector<s32>{3}));
  Press(kPadA);  // stay
  EXPECT_EQ(e->mode, kGraffitiModeMenu);
  Press(kPadB);
  Press(kPadLeft);
  EXPECT_EQ(e->dialogChoice, 0);
  Press(kPadB);  // B on leave moves to stay
  EXPECT_EQ(e->dialogChoice, 1);
  EXPECT_EQ(e->mode, kGraffitiModeExit);
  Press(kPadB);
  EXPECT_EQ(e->mode, kGraffitiModeMenu);
  Press(kPadB);
  Press(kPadLeft);
  Press(kPadRight);
  EXPECT_EQ(e->dialogChoice, 1);
  Press(kPadLeft);
  fetest::Calls() = fetest::ScreenCalls{};
  Press(kPadA);
  EXPECT_EQ(host_->screen, kToolsScreenLeave);
  EXPECT_EQ(fetest::Calls().MenuSounds(), (std::vector<s32>{1}));
}

TEST_F(GraffitiEditorTest, TheSpraySoundLastsWhilePaintingOnly) {
  const fetest::SoundCall spray{0, 1, 1};
  for (int ending = 0; ending < 3; ++ending) {
    SCOPED_TRACE(ending);
    GraffitiEditorRecord* e = OpenPainting(0);
    fetest::Calls() = fetest::ScreenCalls{};
    padState.trigger1 = 255;
    Frame();
    ASSERT_NE(e->spraySound, nullptr);
    EXPECT_EQ(fetest::Calls().Count(spray), 1);
    EXPECT_EQ(e->spraySound->task.parent, flow_);  // the hideout controller's parent
    SoundEffectTaskRecord* sound = e->spraySound;
    const TaskId id = sound->task.id;
    Frames(3);
    EXPECT_EQ(fetest::Calls().Count(spray), 1);  // one loop for the stroke
    EXPECT_EQ(e->spraySound, sound);
    if (ending == 0) {  // the first frame without painting
      padState.trigger1 = 0;
      Frame();
      EXPECT_EQ(e->spraySound, nullptr);
    } else if (ending == 1) {  // the host turns to the lettering screen while painting
      host_->screen = kToolsScreenLettering;
      Frame();
      EXPECT_EQ(e->active, 0);
      EXPECT_EQ(e->spraySound, nullptr);
    } else {  // deleted while painting
      taskKill(&e->task);
      Frame();
      EXPECT_EQ(graffitiEditor(), nullptr);
    }
    padState.trigger1 = 0;
    Frame();
    EXPECT_NE(taskGet(id), &sound->task);
    if (ending == 2) return;
  }
}

TEST_F(GraffitiEditorTest, TheMenuTitleFollowsTheItemModeAndLayer) {
  GraffitiEditorRecord* e = Open(1);
  struct Case {
    s32 mode, item, layer;
    s32 text;
  };
  const Case cases[] = {
      {0, 0, 0, 28},  {0, 0, 1, 27}, {0, 1, 0, 29}, {0, 1, 1, 29},   {0, 2, 0, 33},   {0, 2, 1, 32},
      {0, 3, 1, 34},  {0, 4, 0, 35}, {0, 4, 1, 36}, {0, 5, 0, 37},   {0, 6, 1, 17},   {1, 20, 0, 28},
      {1, 20, 1, 27}, {2, 1, 0, 31}, {2, 1, 1, 30}, {3, 141, 1, 32}, {3, 140, 0, 33}, {4, 138, 0, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " item " << c.item << " layer " << c.layer);
    e->mode = c.mode;
    e->menuItem = c.item;
    e->currentLayer = c.layer;
    kpQueueReset();
    graffitiEditorDrawMenu(e);
    const std::vector<float> glyphs = GlyphsAt(34);
    ASSERT_EQ(glyphs.size(), size_t(c.text));
    EXPECT_NEAR(glyphs.front(), 368.0f - 8.0f * float(c.text) / 2, 0.5f);  // centred on x 368
  }
  gameLanguage = 4;
  e->mode = kGraffitiModeErase;
  e->currentLayer = 1;
  kpQueueReset();
  graffitiEditorDrawMenu(e);
  EXPECT_EQ(GlyphsAt(34).size(), std::strlen("BORRAR PLANO SUPERIOR"));
  e->currentLayer = 0;
  kpQueueReset();
  graffitiEditorDrawMenu(e);
  EXPECT_EQ(GlyphsAt(34).size(), 31u);
}

TEST_F(GraffitiEditorTest, TheTriggerLegendIsPlacedByLanguage) {
  GraffitiEditorRecord* e = Open(1);
  e->mode = kGraffitiModePaint;
  struct Case {
    s32 language;
    float first, second;  // where texts 41 and 42 start
  };
  // Text 41 is 41 glyphs of 8 units: 246 wide at three-quarter size.
  const Case cases[] = {{1, 184 - 123, 336}, {2, 174 - 123, 271}, {3, 199 - 123, 326}, {4, 184 - 123, 296}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    gameLanguage = c.language;
    kpQueueReset();
    graffitiEditorDrawMenu(e);
    const std::vector<float> glyphs = GlyphsAt(296);
    ASSERT_EQ(glyphs.size(), 41u + 42u);
    std::set<float> starts(glyphs.begin(), glyphs.end());
    EXPECT_TRUE(starts.count(c.first) == 1 || std::abs(*starts.begin() - c.first) < 0.5f) << *starts.begin();
    EXPECT_TRUE(std::any_of(glyphs.begin(), glyphs.end(), [&](float x) { return std::abs(x - c.second) < 0.5f; }));
  }
  // Not in erase mode, nor away from zoom 1.
  e->mode = kGraffitiModeErase;
  kpQueueReset();
  graffitiEditorDrawMenu(e);
  EXPECT_TRUE(GlyphsAt(296).empty());
  e->mode = kGraffitiModePaint;
  e->zoomIndex = 1;
  kpQueueReset();
  graffitiEditorDrawMenu(e);
  EXPECT_TRUE(GlyphsAt(296).empty());
  EXPECT_FALSE(Drawn(editorblock::kHelp));
}

TEST_F(GraffitiEditorTest, TheSwatchCursorPulsesWithTheBlinkTimer) {
  GraffitiEditorRecord* e = Open(1);
  e->mode = kGraffitiModePaint;
  e->menuItem = 20;
  e->cursorKind = 4;
  e->cursorScreenX = 64 + 13 * 13;
  e->cursorScreenY = 376;
  const std::pair<float, u32> cases[] = {{0.0f, 0xFF000000u}, {15.0f, 0xFF7F7FFFu}, {7.5f, 0xFF3F3F7Fu}};
  for (const auto& [timer, pulse] : cases) {
    SCOPED_TRACE(timer);
    e->blinkTimer = timer;
    kpQueueReset();
    graffitiEditorDrawMenu(e);
    std::set<u32> colours;
    for (const drawtest::Strip& s : Strips())
      for (const QueueVertex& v : s.v)
        if (v.x >= e->cursorScreenX - 2 && v.x <= e->cursorScreenX + 14 && v.y >= 374 && v.y <= 390 && s.v.size() != 4)
          colours.insert(v.colour);
    EXPECT_EQ(colours.count(pulse), 1u);
    EXPECT_EQ(colours.count(0xFF00006Eu), 1u);
  }
  // The timer runs 0 to 29 every frame.
  e->blinkTimer = 28.0f;
  Frame();
  EXPECT_EQ(e->blinkTimer, 29.0f);
  Frame();
  EXPECT_EQ(e->blinkTimer, 0.0f);
}

}  // namespace

namespace {

TEST_F(GraffitiEditorTest, TheCanvasLayersAreOrderedByModeAndTheErasedLayerIsShownThroughItsCopy) {
  GraffitiEditorRecord* e = Open(1);
  struct Case {
    s32 mode, workLayer;
    std::vector<s32> backToFront;  // the slots drawn
  };
  const Case cases[] = {
      {kGraffitiModeMenu, 0, {0, 2, 3, 1}}, {kGraffitiModePaint, 1, {0, 3, 1, 2}},
      {kGraffitiModeErase, 0, {2, 3, 1}},  // the layer itself stays hidden behind its copy
      {kGraffitiModeErase, 1, {0, 3, 2}},   {kGraffitiModeExit, 1, {0, 3, 1, 2}},  // as for the menu it returns to
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " work layer " << c.workLayer);
    e->mode = c.mode;
    e->returnMode = kGraffitiModeMenu;
    e->workLayer = e->currentLayer = c.workLayer;
    e->menuItem = c.mode == kGraffitiModeErase ? kGraffitiItemErase : kGraffitiItemPaint;
    Frame();
    std::vector<std::pair<float, s32>> drawn;  // view depth, slot
    for (const drawtest::Strip& s : Strips()) {
      if (!(s.strip.state.stateWord & kRsTextured) || s.v.size() != 4) continue;
      const float width =
          std::max({s.v[0].x, s.v[1].x, s.v[2].x, s.v[3].x}) - std::min({s.v[0].x, s.v[1].x, s.v[2].x, s.v[3].x});
      for (s32 slot = 0; slot < kGraffitiSlots; ++slot)
        if (std::abs(width - 256.0f) < 1.0f && s.strip.state.texture == host_->canvas->entries[slot].slot->texture)
          drawn.push_back({s.strip.nearestDepth, slot});
    }
    std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<s32> order;
    for (const auto& d : drawn) order.push_back(d.second);
    EXPECT_EQ(order, c.backToFront);
  }
}

}  // namespace

namespace {

TEST_F(GraffitiEditorTest, TheMenuScreenShowsTheLayerButtonAndToolBarOfTheMode) {
  GraffitiEditorRecord* e = Open(0);
  struct Case {
    s32 layer, mode, item;
    u32 layerSet, toolBar;
    float layerX;
  };
  const Case cases[] = {
      {0, 0, 4, editorblock::kLayer0Selected, editorblock::kToolBarMenu, -1},
      {0, 0, 2, editorblock::kLayer0Menu, editorblock::kToolBarMenu, 0},
      {0, 1, 9, editorblock::kLayer0, editorblock::kToolBar, 0},
      {1, 0, 4, editorblock::kLayer1Selected, editorblock::kToolBarMenu, 0},
      {1, 0, 0, editorblock::kLayer1Menu, editorblock::kToolBarMenu, 0},
      {1, 3, 141, editorblock::kLayer1, editorblock::kToolBar, 0},
  };
  const u32 layerSets[] = {editorblock::kLayer0, editorblock::kLayer0Menu, editorblock::kLayer0Selected,
                           editorblock::kLayer1, editorblock::kLayer1Menu, editorblock::kLayer1Selected};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layer " << c.layer << " mode " << c.mode << " item " << c.item);
    e->currentLayer = c.layer;
    e->mode = c.mode;
    e->menuItem = c.item;
    kpQueueReset();
    graffitiEditorDrawMenu(e);
    for (u32 set : layerSets) EXPECT_EQ(Drawn(set), set == c.layerSet) << std::hex << set;
    EXPECT_EQ(graffitiToolsSpriteSet(c.layerSet)->x, c.layerX);
    EXPECT_EQ(graffitiToolsSpriteSet(c.layerSet)->depth, -120.0f);
    EXPECT_EQ(Drawn(editorblock::kToolBarMenu), c.toolBar == editorblock::kToolBarMenu);
    EXPECT_EQ(Drawn(editorblock::kToolBar), c.toolBar == editorblock::kToolBar);
    EXPECT_EQ(Drawn(editorblock::kClearDialog), c.mode == kGraffitiModeClear);
  }
  // The zoom choice and the exit dialog.
  e->mode = kGraffitiModeZoom;
  kpQueueReset();
  graffitiEditorDrawMenu(e);
  EXPECT_TRUE(Drawn(editorblock::kZoomDialog));
  EXPECT_TRUE(Drawn(editorblock::kZoomButtons));
  e->mode = kGraffitiModeExit;
  e->returnMode = kGraffitiModeMenu;
  for (s32 choice : {0, 1}) {
    e->dialogChoice = choice;
    Frame();
    EXPECT_TRUE(Drawn(editorblock::kDialogFrame));
    EXPECT_FALSE(Drawn(editorblock::kMenuFrame));
    EXPECT_EQ(graffitiToolsSpriteSet(toolsblock::kPanelHighlight)->x, choice == 0 ? -237.0f : -130.0f);
  }
}

}  // namespace
