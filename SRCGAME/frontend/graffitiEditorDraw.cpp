// The graffiti editor's drawing: the stroke painted into the work slot at the start of the display, the
// canvas view at the zoom, the exit dialog and the menu screen.
#include <algorithm>
#include <cmath>

#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpSprite.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/frontend/graffitiEditor.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kHelpText = 0xFFF0F0F0u;
constexpr u32 kFrame = 0xFF787878u;
constexpr u32 kGreen = 0xFF00DC00u;
constexpr u32 kDarkBlue = 0xFF00006Eu;
constexpr u32 kTranslucent = 0x20;
constexpr u32 kFilled = 0x20;

// The indices checked here go straight into graffitiSizeTable and graffitiZoomTable, and workLayer
// serves both as a slot number and in 1 - workLayer. Code that indexes with these fields must pass
// this test first.
bool Ready(const GraffitiEditorRecord* e) {
  return e->textureList != nullptr && e->sizeIndex >= 0 && e->sizeIndex < kGraffitiSizes && e->zoomIndex >= 0 &&
         e->zoomIndex < kGraffitiZooms && (e->workLayer == 0 || e->workLayer == 1);
}

struct Interval {
  float low, high;
};
struct Square {
  Interval x, y;
};
Square SquareOf(const GraffitiBrushSample& s) {
  return {{s.x - s.radius, s.x + s.radius}, {s.y - s.radius, s.y + s.radius}};
}
// Insets the interval by one at each end, but never turns it inside out. The second test sees the
// low edge already moved: 4..7 becomes 5..6, 4..6 becomes 5..6 because only the low edge has room,
// and 4..5 stays as it is.
void Shrink(Interval& i) {
  if (i.low + 1.0f < i.high) i.low += 1.0f;
  if (i.low < i.high - 1.0f) i.high -= 1.0f;
}

// One pass: the current square alone when the centres are equal, else the hull of both.
void Pass(GraffitiEditorRecord* e, const Square& now, const Square& before, bool sameCentre, u32 colour, u16 mask) {
  // With equal centres the earlier square is ignored, even if its radius differs.
  if (sameCentre) {
    texelFillRect(e->textureList, kGraffitiSlotWork, now.x.low, now.y.low, now.x.high, now.y.high, colour, mask);
    return;
  }
  // The hull of the two squares is the area the brush sweeps between two samples, so a fast move
  // leaves a joined stroke and not separate dabs.
  const TexelPoint corners[8] = {{now.x.low, now.y.low},         {now.x.high, now.y.low},
                                 {now.x.high, now.y.high},       {now.x.low, now.y.high},
                                 {before.x.low, before.y.low},   {before.x.high, before.y.low},
                                 {before.x.high, before.y.high}, {before.x.low, before.y.high}};
  TexelPoint hull[8];
  const s32 n = graffitiHull(corners, 8, hull);
  texelFillPolygon(e->textureList, kGraffitiSlotWork, hull, n, colour, mask);
}

void Dab(GraffitiEditorRecord* e, bool erase) {
  const GraffitiBrushSample& cur = e->brush;
  // Unless there are two samples, the brush is its own predecessor. The centres are then equal and
  // a single square is painted.
  const GraffitiBrushSample& prev = e->sampleCount == 2 ? e->previous : e->brush;
  Square now = SquareOf(cur), before = SquareOf(prev);
  const bool same = cur.x == prev.x && cur.y == prev.y;
  // Erasing writes zero through the full mask in one pass, so strength and the stroke masks play
  // no part in it.
  if (erase) {
    Pass(e, now, before, same, 0, 0xFFFF);
    return;
  }
  // The strength picks a row of graffitiStrokeMask, so it is held within the table.
  const s32 strength = std::clamp(cur.strength, 0, kGraffitiStrengths - 1);
  // Three passes lie inside one another, each with its own mask from the strength's row. A centre
  // of 10 with radius 4 covers 6..14, then 7..13, then 8..12. Both squares shrink together, so the
  // swept shape narrows along its whole length.
  for (s32 k = 0; k < 3; ++k) {
    Pass(e, now, before, same, cur.colour, graffitiStrokeMask[strength][k]);
    for (Interval* i : {&now.x, &now.y, &before.x, &before.y}) Shrink(*i);
  }
}

// Merges or copies one full slot into another; the destination comes before the source. The reload
// must follow the texel write, as it does after the stroke passes.
void Whole(GraffitiEditorRecord* e, bool merge, s32 to, s32 from) {
  const GraffitiSize& s = graffitiSizeTable[e->sizeIndex];
  if (merge)
    texelMergeRect(e->textureList, to, e->textureList, from, 0, 0, float(s.textureWidth), float(s.textureHeight));
  else
    texelCopyRect(e->textureList, to, e->textureList, from, 0, 0, float(s.textureWidth), float(s.textureHeight));
  texelReloadSlot(e->textureList, to);
}

float Clamp256(float v) { return std::clamp(v, 0.0f, 256.0f); }

// One slot of the canvas at the depth: whole at zoom 1, the window of it otherwise.
void DrawSlot(GraffitiEditorRecord* e, const GraffitiView& v, s32 slot, float depth) {
  if (e->zoomIndex == 0) {
    texelDrawSlot(e->textureList, slot, v.left, v.top, depth, kTranslucent);
    return;
  }
  const GraffitiSize& s = graffitiSizeTable[e->sizeIndex];
  // Sprite coordinates run from 0 to 256 across a texture of whatever size. For a texture 128
  // texels wide su is 2, so a window of 32..96 texels becomes 64..192. Rounding and clamping then
  // keep the values inside the texture.
  const float su = 256.0f / float(s.textureWidth), sv = 256.0f / float(s.textureHeight);
  const auto coord = [](float c) { return s16(std::lround(Clamp256(c))); };
  const SpriteFrame frame{s16(v.width),
                          s16(v.height),
                          0,
                          0,
                          coord(su * v.windowLeft),
                          coord(sv * v.windowTop),
                          coord(su * v.windowRight),
                          coord(sv * v.windowBottom),
                          s16(slot),
                          {0, 0}};
  const SpriteRecord sprite{v.left, v.top, 0.0f, 1.0f, 1.0f, 0, e->textureList, &frame};
  kpDrawSprite2D(&sprite, 0, depth, kTranslucent);
}

void DrawText(s32 x, s32 y, const char* text, u32 colour, float scale) {
  // A null text is skipped, so callers can pass the result of a text lookup without testing it.
  if (text != nullptr) textDraw(x, y, -2.0f, text, colour, scale, scale);
}
void DrawTitle(const char* text) {
  if (text == nullptr) return;
  textSetFont(0);
  // Centres the line on x 368: a text 100 wide starts at 318. The font is chosen first so that the
  // measured and the drawn text use the same one.
  textDraw(368 - textWidth(text) / 2, 34, -2.0f, text, kWhite, 1.0f, 1.0f);
}

// A cursor set tinted or white at the position.
void DrawCursorSet(u32 offset, float x, float y, float depth, u32 colour) {
  if (SpriteSet* set = graffitiToolsSpriteSet(offset)) {
    // The colour is set before every draw because one set serves several purposes: the button set
    // can be drawn green as the cursor and white as a marker in the same display.
    spriteSetColor(set, colour);
    graffitiToolsDrawSet(offset, x, y, depth);
  }
}

void Box(float x0, float y0, float x1, float y1, float depth, u32 colour) {
  drawQuad2D(x0, y0, x1, y1, depth, colour, kFilled);
}

// The swatch cursor: an outline whose second and fourth corners pulse with the blink timer.
void DrawSwatchCursor(const GraffitiEditorRecord* e) {
  const float x = e->cursorScreenX, y = e->cursorScreenY;
  // The timer is scaled so that 15 units span 0 to 255, and the remainder makes the ramp start
  // again after that. At 7.5 c is 127 and the colour 0xFF3F3F7F; at 15 c is 255 and the colour
  // 0xFF7F7FFF; at 16 c has dropped back to 16. Red and green get half of c, so the pulse stays
  // bluish.
  const u32 c = u32(s32(e->blinkTimer / 30.0f * 2.0f * 255.0f)) % 256;
  const u32 pulse = 0xFF000000u + (c / 2) * 0x10100u + c;
  const float positions[8] = {x, y, x + 12, y, x + 12, y + 12, x, y + 12};
  const u32 colours[4] = {kDarkBlue, pulse, kDarkBlue, pulse};
  const AttrPolygon polygon{positions, colours, nullptr};
  kpDrawPolygon2DAttr(&polygon, 4, -2.0f, 0);
}

const char* TitleText(const GraffitiEditorRecord* e) {
  const bool front = e->currentLayer == 1;
  // In the menu the title follows the highlighted item. A tool that is running replaces the key
  // with its own item, so both cases share the second switch.
  s32 key = e->mode == kGraffitiModeMenu ? e->menuItem : -1;
  switch (e->mode) {
    case kGraffitiModePaint: key = kGraffitiItemPaint; break;
    case kGraffitiModeClear: key = kGraffitiItemClear; break;
    case kGraffitiModeZoom: key = kGraffitiItemZoom; break;
    // Erase returns from here because its running titles name the layer, while the menu item has
    // the single text 29. The Spanish title for the front layer is a literal and does not come
    // from the text table.
    case kGraffitiModeErase:
      if (front && gameLanguage == 4) return "$c[0]BORRAR PLANO SUPERIOR";
      return graffitiToolsText(front ? 30 : 31);
    default: break;
  }
  switch (key) {
    case kGraffitiItemPaint: return graffitiToolsText(front ? 27 : 28);
    case kGraffitiItemErase: return graffitiToolsText(29);
    case kGraffitiItemClear: return graffitiToolsText(front ? 32 : 33);
    case kGraffitiItemZoom: return graffitiToolsText(34);
    case kGraffitiItemLayer: return graffitiToolsText(front ? 36 : 35);
    case kGraffitiItemLettering: return graffitiToolsText(37);
    case kGraffitiItemExport: return graffitiToolsText(17);
    default: return nullptr;
  }
}

void DrawHelp(const GraffitiEditorRecord* e) {
  graffitiToolsDrawSet(editorblock::kHelp, 0, 0, -3.0f);
  textSetFont(0);
  // The upper line belongs to the two brush tools; its second half depends on which of them is
  // active.
  if (e->mode == kGraffitiModePaint || e->mode == kGraffitiModeErase) {
    DrawText(50, 74, graffitiToolsText(38), kHelpText, 0.75f);
    DrawText(320, 74, graffitiToolsText(e->mode == kGraffitiModePaint ? 39 : 40), kHelpText, 0.7f);
  }
  if (e->mode == kGraffitiModeErase) return;
  // The trigger legend: its parts placed by language (1 English, 2 German, 3 French, 4 Spanish).
  const s32 language = gameLanguage;
  // The first legend text is centred on middle, while the second starts at the fixed x in second.
  // Both positions move with the language because the wording differs in length.
  const s32 middle = language == 2 ? 174 : language == 3 ? 199 : 184;
  const s32 second = language == 2 ? 271 : language == 3 ? 326 : language == 4 ? 296 : 336;
  if (const char* text = graffitiToolsText(41))
    DrawText(middle - textWidthScaled(text, 0.75f) / 2, 296, text, kWhite, language == 3 ? 0.7f : 0.75f);
  DrawText(second, 296, graffitiToolsText(42), kWhite, 0.7f);
}

}  // namespace

// Writes the convex outline of the points to hull and answers its length, 0 for missing input. The
// output needs room for min(count, 8) points; input past the eighth is ignored. For the squares
// 0..2 and 3..5 on both axes the result has six corners: (0,0), (2,0), (5,3), (5,5), (3,5), (0,2).
s32 graffitiHull(const TexelPoint* points, s32 count, TexelPoint* hull) {
  if (points == nullptr || hull == nullptr || count <= 0) return 0;
  // At most the eight corners of two squares, sorted by x then y.
  constexpr s32 kMost = 8;
  TexelPoint p[kMost];
  const s32 n = std::min(count, kMost);
  for (s32 i = 0; i < n; ++i) {
    s32 j = i;
    // An insertion sort that builds the order directly in p and leaves the caller's array
    // untouched. The chain below depends on this order.
    for (; j > 0 && (points[i].x < p[j - 1].x || (points[i].x == p[j - 1].x && points[i].y < p[j - 1].y)); --j)
      p[j] = p[j - 1];
    p[j] = points[i];
  }
  // Positive when the path o, a, b turns in the direction the hull runs, zero when the points lie
  // on a line. Popping on zero as well also removes duplicates, which occur when two squares share
  // a corner.
  const auto cross = [](const TexelPoint& o, const TexelPoint& a, const TexelPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  // Monotone chain; points on an edge are dropped, so the fan never has a zero-area sweep back.
  TexelPoint h[2 * kMost];
  s32 k = 0;
  for (s32 i = 0; i < n; ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The way back starts at n - 2 because the last sorted point already ends the first chain. The
  // limit k + 1 is taken before any push, so this pass cannot pop points of the finished chain.
  for (s32 i = n - 2, lower = k + 1; i >= 0; --i) {
    while (k >= lower && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // A single point gives k = 1, and the maximum keeps it in the result instead of answering 0.
  const s32 m = std::max(k - 1, 1);  // the last point repeats the first
  std::copy(h, h + std::min(m, n), hull);
  return std::min(m, n);
}

void graffitiEditorStroke(GraffitiEditorRecord* e) {
  if (!Ready(e)) return;
  if (e->penAction == kGraffitiPenPaint) {
    // The first sample of a new stroke settles the one before it. The work slot still holds the
    // old stroke, so it is merged into its layer and then wiped. Only after that may workLayer
    // take the current layer; changed earlier, the old stroke would land on the wrong layer.
    if (e->sampleCount == 1) {
      Whole(e, true, e->workLayer, kGraffitiSlotWork);
      const GraffitiSize& s = graffitiSizeTable[e->sizeIndex];
      texelFillRect(e->textureList, kGraffitiSlotWork, 0, 0, float(s.textureWidth), float(s.textureHeight), 0, 0xFFFF);
      e->workLayer = e->currentLayer;
    }
    graffitiEditorStrokePasses(e);
    texelReloadSlot(e->textureList, kGraffitiSlotWork);
  } else if (e->penAction == kGraffitiPenErase) {
    // While erasing, the work slot is a full copy of the layer, not a stroke on an empty ground.
    // It is therefore copied back over the layer instead of merged, since a merge could not carry
    // the erased texels, and it is not wiped.
    if (e->sampleCount == 1) Whole(e, false, e->workLayer, kGraffitiSlotWork);
    graffitiEditorStrokePasses(e);
    texelReloadSlot(e->textureList, kGraffitiSlotWork);
  }
}

void graffitiEditorStrokePasses(GraffitiEditorRecord* e) {
  // With no samples there is no brush position to paint from.
  if (!Ready(e) || e->sampleCount == 0) return;
  if (e->penAction == kGraffitiPenPaint || e->penAction == kGraffitiPenErase) Dab(e, e->penAction == kGraffitiPenErase);
}

// Works out the canvas rectangle on screen, the part of the texture shown in it, in texels, and
// the brush position relative to that rectangle. A size or zoom index out of range gives an
// all-zero view.
GraffitiView graffitiEditorView(const GraffitiEditorRecord* e) {
  GraffitiView v{};
  if (e->sizeIndex < 0 || e->sizeIndex >= kGraffitiSizes || e->zoomIndex < 0 || e->zoomIndex >= kGraffitiZooms)
    return v;
  const GraffitiSize& s = graffitiSizeTable[e->sizeIndex];
  const float z = graffitiZoomTable[e->zoomIndex];
  const float tw = float(s.textureWidth), th = float(s.textureHeight);
  // The zoomed canvas is limited to 512 by 256 and centred on (320, 192).
  v.width = std::min(float(s.canvasWidth) * z, 512.0f);
  v.height = std::min(float(s.canvasHeight) * z, 256.0f);
  v.left = 320.0f - v.width / 2;
  v.top = 192.0f - v.height / 2;
  const float cx = e->cursorX - s.canvasLeft, cy = e->cursorY - s.canvasTop;
  // Half the visible window in texels. With texture and canvas both 256 wide at zoom 4, the canvas
  // would need 1024 but gets 512, so half the texture is visible and a is 64.
  const float a = tw / (float(s.canvasWidth) * z / v.width) / 2;
  const float b = th / (float(s.canvasHeight) * z / v.height) / 2;
  v.windowLeft = cx - a;
  v.windowRight = cx + a;
  v.brushX = v.width / 2;
  // The window follows the cursor until it meets an edge; then it stops and the brush moves
  // instead. With a = 64, a width of 256 and zoom 4, cx = 100 shows 36..164 with the brush central
  // at 256, cx = 20 shows 0..128 with the brush at 80, and cx = 250 shows 128..256 with the brush
  // at 488.
  if (cx < a) {
    v.windowLeft = 0;
    v.windowRight = 2 * a;
    v.brushX = cx * z;
  } else if (cx > tw - a) {
    v.windowLeft = tw - 2 * a;
    v.windowRight = tw;
    v.brushX = v.width - (tw - cx) * z;
  }
  v.windowTop = cy - b;
  v.windowBottom = cy + b;
  v.brushY = v.height / 2;
  if (cy < b) {
    v.windowTop = 0;
    v.windowBottom = 2 * b;
    v.brushY = cy * z;
  } else if (cy > th - b) {
    v.windowTop = th - 2 * b;
    v.windowBottom = th;
    v.brushY = v.height - (th - cy) * z;
  }
  return v;
}

void graffitiEditorCanvas(GraffitiEditorRecord* e, s32 layerMode, bool brush) {
  if (!Ready(e)) return;
  const GraffitiView v = graffitiEditorView(e);
  // Greater depths lie nearer the viewer, so the half step puts the work slot just in front of its
  // own layer.
  const float workDepth = graffitiSlotDepth[e->workLayer] + 0.5f;
  // Discarding resets the work slot in the way the mode needs: erase refills it from the untouched
  // layer, the other modes empty it. The slot is not drawn in that display.
  const bool discard = e->penAction == kGraffitiPenDiscard;
  if (layerMode == kGraffitiModeErase) {
    // The work slot holds the layer being erased and stands in its place.
    if (discard)
      Whole(e, false, kGraffitiSlotWork, e->workLayer);
    else
      DrawSlot(e, v, kGraffitiSlotWork, workDepth);
    // The erased layer's own slot is left out, because its old texels would still show where the
    // work slot has been cleared.
    const s32 other = 1 - e->workLayer;
    DrawSlot(e, v, other, graffitiSlotDepth[other]);
  } else {
    if (discard)
      textureClearNum(e->textureList, kGraffitiSlotWork);
    else
      DrawSlot(e, v, kGraffitiSlotWork, workDepth);
    DrawSlot(e, v, kGraffitiSlotLayer0, graffitiSlotDepth[kGraffitiSlotLayer0]);
    DrawSlot(e, v, kGraffitiSlotLayer1, graffitiSlotDepth[kGraffitiSlotLayer1]);
  }
  DrawSlot(e, v, kGraffitiSlotLettering, graffitiSlotDepth[kGraffitiSlotLettering]);
  // The frame thickens with the zoom: a factor of 4 draws four outlines, inset by 0 to 3.
  const s32 z = s32(graffitiZoomTable[e->zoomIndex]);
  for (s32 n = 0; n < z; ++n)
    drawQuad2D(v.left + float(n), v.top + float(n), v.left + v.width - float(n), v.top + v.height - float(n), -2.5f,
               kFrame, 0);
  if (!brush || (layerMode != kGraffitiModePaint && layerMode != kGraffitiModeErase)) return;
  const u32 set = layerMode == kGraffitiModePaint ? editorblock::kBrushPaint : editorblock::kBrushErase;
  // At the first zoom step the cursor position is used as the screen position. At the others the
  // brush is placed inside the view, since the window may have moved under it.
  if (e->zoomIndex == 0)
    graffitiToolsDrawSet(set, e->cursorX, e->cursorY, -2.0f);
  else
    graffitiToolsDrawSet(set, v.left + v.brushX, v.top + v.brushY, -2.0f);
}

void graffitiEditorDisplay(TaskRecord* task) {
  GraffitiEditorRecord* e = reinterpret_cast<GraffitiEditorRecord*>(task);
  if (e->active == 0 || !Ready(e)) return;
  static const ScreenRecord kScreen{500.0f, 640.0f, 480.0f, 320.0f, 240.0f};
  kpSetScreen(&kScreen);
  kpSetTextureFilter(0);
  // Behind the exit dialog the canvas is drawn in the mode to return to, so an erase session still
  // shows its work slot. No stroke is painted and no brush is drawn meanwhile.
  if (e->mode == kGraffitiModeExit) {
    graffitiEditorCanvas(e, e->returnMode, false);
    graffitiToolsDrawSet(editorblock::kBack, 0, 0, -170.0f);
    graffitiToolsDrawSet(editorblock::kDialogFrame, 0, 0, -160.0f);
    DrawTitle(graffitiToolsText(52));
    const char* lines[kToolsPanelLines] = {
        graffitiToolsText(53), graffitiToolsText(54), graffitiToolsText(55), graffitiToolsText(56), nullptr, nullptr};
    graffitiToolsPanel(0, 0, lines, e->dialogChoice == 0 ? 1 : 2);
  } else {
    if (e->zoomIndex == 0) graffitiToolsDrawGuide();
    // The stroke comes before the canvas so that the newest sample is visible in the same display.
    graffitiEditorStroke(e);
    graffitiEditorCanvas(e, e->mode, true);
    graffitiEditorDrawMenu(e);
  }
  kpSetTextureFilter(1);
}

void graffitiEditorDrawMenu(GraffitiEditorRecord* e) {
  graffitiToolsDrawSet(editorblock::kBack, 0, 0, -170.0f);
  graffitiToolsDrawSet(editorblock::kMenuFrame, 0, 0, -160.0f);
  graffitiToolsDrawSet(editorblock::kMenuPanel, 0, 0, -130.0f);
  DrawTitle(TitleText(e));
  if (e->zoomIndex == 0) DrawHelp(e);

  const bool selected = e->mode == kGraffitiModeMenu && e->menuItem == kGraffitiItemLayer;
  if (e->currentLayer == 0)
    graffitiToolsDrawSet(selected                       ? editorblock::kLayer0Selected
                         : e->mode == kGraffitiModeMenu ? editorblock::kLayer0Menu
                                                        : editorblock::kLayer0,
                         selected ? -1.0f : 0.0f, 0, -120.0f);
  else
    graffitiToolsDrawSet(selected                       ? editorblock::kLayer1Selected
                         : e->mode == kGraffitiModeMenu ? editorblock::kLayer1Menu
                                                        : editorblock::kLayer1,
                         0, 0, -120.0f);

  switch (e->cursorKind) {
    case 1:
    case 2:
    case 3: {
      // Kinds 1 to 3 index this table less one, so its order must match the kind numbers.
      constexpr u32 kSets[3] = {editorblock::kCursorSmall, editorblock::kCursorButton, editorblock::kCursorWide};
      DrawCursorSet(kSets[e->cursorKind - 1], e->cursorScreenX, e->cursorScreenY, -140.0f, kGreen);
      break;
    }
    case 4: DrawSwatchCursor(e); break;
    case 5: {
      const float x = e->cursorScreenX, y = e->cursorScreenY;
      Box(x, y, x + 56, y + 32, -32764.0f, kGreen);
      drawQuad2D(x, y, x + 56, y + 32, -2.0f, kDarkBlue, 0);
      break;
    }
    default: break;
  }

  switch (e->mode) {
    case kGraffitiModePaint:
      for (s32 n = 0; n < kGraffitiPaletteColours; ++n) {
        // 25 swatches to a row, 12 wide with a gap of 1. Colour 27 is column 2 of row 1 and lands
        // at (90, 389).
        const float x = float(64 + n % 25 * 13), y = float(376 + n / 25 * 13);
        Box(x, y, x + 12, y + 12, -3.0f, graffitiPaletteColour(n));
      }
      // A further column directly after the 25th, at 64 + 25 * 13 = 389. From top to bottom it
      // shows the colours 124, 93, 62, 31 and 0.
      for (s32 k = 0; k < 5; ++k) {
        const float y = float(376 + k * 13);
        Box(389, y, 401, y + 12, -3.0f, graffitiPaletteColour(124 - 31 * k));
      }
      // The chosen colour lies one unit inside the dark box and nearer the viewer, which leaves a
      // thin border around it.
      Box(432, 389, 470, 427, -3.0f, kDarkBlue);
      Box(433, 390, 469, 426, -2.0f, e->colour);
      DrawCursorSet(editorblock::kCursorButton, -432, 0, -140.0f, kWhite);
      break;
    case kGraffitiModeClear:
      graffitiToolsDrawSet(editorblock::kClearDialog, 0, 0, -2.0f);
      DrawCursorSet(editorblock::kCursorButton, e->cursorScreenX, e->cursorScreenY, -3.0f, kGreen);
      for (const TexelPoint& p : {TexelPoint{-298, 0}, TexelPoint{-239, 78}, TexelPoint{-127, 78}})
        DrawCursorSet(editorblock::kCursorButton, p.x, p.y, -140.0f, kWhite);
      break;
    case kGraffitiModeZoom:
      graffitiToolsDrawSet(editorblock::kZoomDialog, 0, 0, -2.0f);
      DrawCursorSet(editorblock::kCursorButton, -231, 0, -140.0f, kWhite);
      graffitiToolsDrawSet(editorblock::kZoomButtons, 0, 0, -120.0f);
      break;
    default: break;
  }
  graffitiToolsDrawSet(e->mode == kGraffitiModeMenu ? editorblock::kToolBarMenu : editorblock::kToolBar, 0, 0, -150.0f);
}
