// The name entry's drawing: the letters' 3D scene in the screen box of each screen, the render into the
// lettering layer, and the screens of the modes with their pictures, texts and panels.
#include "SRCGAME/frontend/nameEntryScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpFlush.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/frontend/graffitiEditor.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "SRCGAME/frontend/nameEntry.h"
#include "SRCGAME/frontend/nameEntryGrids.h"
#include "SRCGAME/frontend/nameEntryPrivate.h"
#include "SRCGAME/frontend/texelPaint.h"

using namespace nameentry;

// Indexed by the box constant, then by the graffiti size. After the first value, a record gives
// width, height and the centre's x and y. The last row repeats one box for the three sizes,
// centred on the pose control.
const ScreenRecord nameEntryScreenBoxes[kNameBoxes][kGraffitiSizes] = {
    {{500, 128, 128, 320, 160}, {500, 256, 128, 320, 160}, {500, 512, 128, 320, 160}},
    {{500, 96, 96, 208, 176}, {500, 192, 96, 224, 176}, {500, 384, 96, 224, 176}},
    {{500, 128, 128, 320, 192}, {500, 256, 128, 320, 192}, {500, 512, 128, 320, 192}},
    {{500, 128, 128, 64, 64}, {500, 256, 128, 128, 64}, {500, 512, 128, 256, 64}},
    {{500, 160, 160, 516, 190}, {500, 160, 160, 516, 190}, {500, 160, 160, 516, 190}},
};

// Turns a box into inclusive cells of 32 pixels, hence the minus one on the right and bottom. A
// 128 by 128 box centred at (320, 160) gives columns 8 to 11 and rows 3 to 6.
NameScissor nameEntryScissorCells(const ScreenRecord& box) {
  return {std::trunc((box.centreX - box.width / 2) / 32), std::trunc((box.centreY - box.height / 2) / 32),
          std::trunc((box.centreX + box.width / 2) / 32) - 1, std::trunc((box.centreY + box.height / 2) / 32) - 1};
}

namespace {

constexpr ScreenRecord kFullScreen = {500, 640, 480, 320, 240};
constexpr u32 kOutline = 0xFF787878u;

// Clamped because the result indexes the box and size tables.
s32 SizeOf(const NameEntryRecord* n) { return std::clamp(n->sizeIndex, 0, kGraffitiSizes - 1); }

// Scales are stored as exponents in thirtieths of a doubling: 0 gives 1, 30 gives 2 and -30 gives
// 0.5. Equal steps therefore change the size by equal ratios, and a negative value shrinks rather
// than mirrors.
float Factor(float exponent) { return std::exp2(exponent / 30.0f); }

// The sprite set at the offset, tinted, at (x, y) and the depth.
void DrawTinted(u32 offset, float x, float y, float depth, u32 colour) {
  // The tint is written into the shared set, so it has to be set right before each draw; the menu
  // draws set 0x64 five times in a row with differing colours.
  if (SpriteSet* set = graffitiToolsSpriteSet(offset)) spriteSetColor(set, colour);
  graffitiToolsDrawSet(offset, x, y, depth);
}

void DrawText(const char* text, s32 x, s32 y, float scale) {
  if (text != nullptr) textDraw(x, y, -2.0f, text, kWhite, scale, scale);
}
void DrawTitle(s32 n) {
  textSetFont(0);
  // The font is selected before measuring, because the width that centres the title on x 368 has
  // to be that of the font it is drawn in.
  if (const char* text = graffitiToolsText(n)) DrawText(text, 368 - textWidth(text) / 2, 34, 1.0f);
}
void DrawHelp(s32 n, s32 y = 296) {
  textSetFont(0);
  if (const char* text = graffitiToolsText(n)) DrawText(text, 320 - textWidthScaled(text, 0.75f) / 2, y, 0.75f);
}

// Letters drawn in a screen box: its screen and its scissor cells.
void EnterBox(const ScreenRecord& box) {
  // Pair each call with LeaveBox, or the sprites drawn afterwards stay clipped to this box.
  kpSetScreenPillarbox(&box);
  const NameScissor c = nameEntryScissorCells(box);
  const float r[4] = {c.left, c.top, c.right, c.bottom};
  kpSetScissor(2, r);
}
void LeaveBox() {
  kpSetScissor(0, nullptr);
  kpSetScreen(&kFullScreen);
}

// The group transform on the current matrix.
void GroupTransform(const NameEntryRecord* n) {
  kpTranslate(nullptr, n->groupPosition[0], n->groupPosition[1], n->groupPosition[2]);
  kpRotateXYZ(nullptr, n->groupRotation[0], n->groupRotation[1], n->groupRotation[2]);
  float f[3] = {Factor(n->groupScale[0]), Factor(n->groupScale[1]), Factor(n->groupScale[2])};
  // At the smallest size, two or more letters are scaled by count x 0.8 x (output height / 480) x
  // 0.5. Three letters at height 480 get 1.2, and two letters at height 960 get 1.6. A single
  // letter keeps its plain factors.
  if (n->sizeIndex == 0 && n->count >= 2) {
    const float small = float(n->count) * 0.8f * (float(kpScreenState().outputHeight) / 480.0f) * 0.5f;
    for (float& v : f) v *= small;
  }
  kpScale(nullptr, f[0], f[1], f[2]);
}

// Uses the same order as the group transform: move, turn, scale. The extra factor shrinks the
// cursor model when it is drawn in a letter's place, while letters pass 1.
void LetterTransform(const NameEntryLetter& l, float extra) {
  kpTranslate(nullptr, l.position[0], l.position[1], l.position[2]);
  kpRotateXYZ(nullptr, l.rotation[0], l.rotation[1], l.rotation[2]);
  kpScale(nullptr, Factor(l.scale[0]) * extra, Factor(l.scale[1]) * extra, Factor(l.scale[2]) * extra);
}

// May be null, so callers test the result before drawing.
ObjectNode* CursorModel() {
  return static_cast<ObjectNode*>(
      const_cast<void*>(graffitiToolsBlockSlot(toolsblock::kCursorModel, sizeof(ObjectNode))));
}

void SetLights() {
  // The Tiny light's direction turned by the current matrix.
  const Vector3 d = {0.0f, 0.0f, -1.0f};
  // This runs before the group and letter rotations are applied, so the light keeps its direction
  // while the letters turn.
  Vector3 turned;
  kpCalcVector(nullptr, &d, &turned);
  kpCnkTinySetLight(turned.x, turned.y, turned.z);
  kpCnkTinySetLightIntensity(1.0f, 0.5f);
  kpCnkTinySetLightColor(0xFFFFFFFFu, 0xFF808080u);
  kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
  kpCnkSimpleSetLight(0.0f, 0.0f, -1.0f);
  kpCnkSimpleSetLightIntensity(1.0f, 0.5f);
}

void SceneBody(NameEntryRecord* n, s32 cursor) {
  kpPushMatrixEx();
  kpTranslate(nullptr, 0.0f, 0.0f, -50.0f);
  SetLights();
  GroupTransform(n);
  for (u32 k = 0; k < n->count; ++k) {
    NameEntryLetter& l = n->letters[k];
    // A letter has no shape when its code has no glyph or its clone failed; it is passed over but
    // still counts as a letter.
    if (l.shape == nullptr) continue;
    kpPushMatrixEx();
    LetterTransform(l, 1.0f);
    kpCnkTinyDrawObject(l.shape);
    kpPopMatrixEx();
  }
  // The target may equal the count, meaning the place after the last letter. No letter exists
  // there to take a transform from, so this cursor is left out; nameEntryDrawCursor handles that
  // place.
  ObjectNode* model = cursor && n->target < n->count ? CursorModel() : nullptr;
  if (model != nullptr) {
    kpPushMatrixEx();
    LetterTransform(n->letters[n->target], 0.25f);
    kpCnkSimpleDrawObject(model);
    kpPopMatrixEx();
  }
  kpPopMatrixEx();
  // Undoes the control value 0x10 that SceneMaterial sets when there is no font, so that it does
  // not reach later drawing.
  kpSet3DControl(0);
}

void SceneMaterial(NameEntryRecord* n) {
  // With a font the letters take its textures; without one they are drawn with a constant white
  // material.
  if (n->fontList != nullptr) {
    kpSet3DControl(0);
    kpSetTextureList(n->fontList);
  } else {
    kpSet3DControl(0x10);
    static const float kWhiteMaterial[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    kpSetConstantMaterial(kWhiteMaterial);
  }
}

ViewRecord SceneView(const NameEntryRecord* n) {
  ViewRecord view;
  kpInitView(&view);
  // Converts degrees to 65536 units per turn and drops the fraction: 45 gives 8192 and 60 gives
  // 10922.
  view.angle = s32(std::trunc(n->viewAngle * 65536.0f / 360.0f));
  return view;
}

// The characters of the letters under the scene: the target green, the others dark.
void DrawLetterStrip(const NameEntryRecord* n) {
  const bool letterTarget = n->target < n->count;
  for (u32 k = 0; k < n->count; ++k) {
    const s32 code = n->letters[k].code;
    const bool single = code < 0x100;
    // Zero-filled, so the text is terminated after one byte or two. A code such as 0x834A is split
    // into 0x83 and 0x4A, high byte first.
    char text[3] = {};
    if (single) {
      text[0] = char(code);
    } else {
      text[0] = char(code >> 8);
      text[1] = char(code & 0xFF);
    }
    textSetFont(single ? 1 : 2);
    const s32 x = 158 + 48 * s32(k);
    const bool target = k == n->target;
    const u32 colour = target ? kGreen : kDarkBlue;
    // While a letter is the target, the others are drawn smaller, lower and shifted right to stay
    // centred in their 48-pixel steps. When the target is past the last letter, the whole strip is
    // drawn large and dark.
    if (letterTarget && !target)
      textDraw(single ? x + 12 : x + 2, 400, -2.0f, text, colour, 1.0f, 1.0f);
    else
      textDraw(single ? x : x - 10, 388, -2.0f, text, colour, 1.5f, 1.5f);
  }
  // Puts back font 0, as the loop leaves font 1 or 2 selected.
  textSetFont(0);
}

void DrawCanvasOutline(const NameEntryRecord* n) {
  const GraffitiSize& g = graffitiSizeTable[SizeOf(n)];
  drawQuad2D(g.canvasLeft, g.canvasTop, g.canvasLeft + float(g.canvasWidth), g.canvasTop + float(g.canvasHeight), -1.0f,
             kOutline, 0);
}

// The font sample of mode 7: one cell of the two sample sheets of SpriteSet 0xa4's first entry.
void DrawFontSample(const NameEntryRecord* n) {
  SpriteSet* set = graffitiToolsSpriteSet(kSetFontSample);
  if (set == nullptr || set->count < 1) return;
  // Works on a copy, so the shared set keeps its own coordinates, texture and colours.
  SpriteEntry e = set->entries[0];
  const float cw = e.u1 - e.u0, ch = e.v1 - e.v0;
  s32 sheet = 0, cell = 0;
  // The two sheets hold 64 cells each. Fonts 1 to 64 fill the first and 65 to 127 start the
  // second, which leaves its last cell, 63, for font 0.
  if (n->font == 0) {
    sheet = 1, cell = 63;
  } else if (n->font <= 64) {
    cell = n->font - 1;
  } else {
    sheet = 1, cell = n->font - 65;
  }
  e.texture = u16(e.texture + sheet);
  // Cells run eight to a row: font 10 is cell 9, so column 1 of row 1. The cell size comes from
  // the entry's original coordinates, which is why it is read before they are overwritten.
  e.u0 = float(cell % 8) * cw;
  e.v0 = float(cell / 8) * ch;
  e.u1 = e.u0 + cw;
  e.v1 = e.v0 + ch;
  for (u32& c : e.colour) c = kWhite;
  SpriteSet one = {&e, 1, set->x, set->y, -2.0f, 0, 1.0f, 1.0f};
  spriteSetDraw(nullptr, &one);
}

void DrawFontNumber(const NameEntryRecord* n) {
  // The number shown counts from one, so font 0 reads NO.001 and font 127 reads NO.128.
  char text[16];
  std::snprintf(text, sizeof text, "NO.%03d", n->font + 1);
  textSetFont(0);
  textDraw(320 - textWidth(text) / 2, 400, -2.0f, text, 0xFFF0F0F0u, 1.0f, 1.0f);
}

// The keyboard's letters: the scene and, with letters and no glyph load, the insertion cursor.
void DrawKeyboardLetters(NameEntryRecord* n) {
  const ScreenRecord& box = nameEntryScreenBoxes[kNameBoxKeyboard][SizeOf(n)];
  EnterBox(box);
  nameEntryDrawScene(n, 0);
  // The insertion cursor is held back while a glyph load is pending.
  if (n->glyphLoader == nullptr && n->count > 0) {
    const NameScissor c = nameEntryScissorCells(box);
    // Widens the clip to columns 1 to 18 but keeps the box's rows, because the cursor can stand
    // beyond the last letter and so outside the letters' box. LeaveBox clears it again.
    const float r[4] = {1.0f, c.top, 18.0f, c.bottom};
    kpSetScissor(2, r);
    nameEntryDrawCursor(n);
  }
  LeaveBox();
}

void DrawPoseLetters(NameEntryRecord* n) {
  EnterBox(nameEntryScreenBoxes[kNameBoxPose][SizeOf(n)]);
  // Items 0 to 3 are the ones with titles of their own; past them the cursor model is shown on the
  // target letter.
  nameEntryDrawSceneUnscaled(n, 0.75f, n->item > 3);
  LeaveBox();
  nameEntryDrawLetter(n);
}

}  // namespace

// Material and view come first because SceneBody only adds transforms and draws on top of them.
void nameEntryDrawScene(NameEntryRecord* n, s32 cursor) {
  SceneMaterial(n);
  const ViewRecord view = SceneView(n);
  kpSetView(&view);
  SceneBody(n, cursor);
}

void nameEntryDrawSceneUnscaled(NameEntryRecord* n, float scale2D, s32 cursor) {
  SceneMaterial(n);
  const ViewRecord view = SceneView(n);
  kpSetViewUnscaled(&view);
  // Scales across the screen only; depth stays at 1.
  kpScale(nullptr, scale2D, scale2D, 1.0f);
  SceneBody(n, cursor);
}

void nameEntryDrawCursor(NameEntryRecord* n) {
  ObjectNode* model = CursorModel();
  // The empty case must leave here, since the branch for the place after the last letter reads the
  // letter at count - 1.
  if (n->count == 0 || model == nullptr) return;
  const ViewRecord view = SceneView(n);
  kpSetView(&view);
  kpPushMatrixEx();
  kpTranslate(nullptr, 0.0f, 0.0f, -50.0f);
  kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
  kpCnkSimpleSetLight(0.0f, 0.0f, -1.0f);
  kpCnkSimpleSetLightIntensity(1.0f, 0.5f);
  GroupTransform(n);
  if (n->target < n->count) {
    LetterTransform(n->letters[n->target], 0.25f * 0.8f);
  } else {
    // Stands 2.4 units to the right of the last letter, so a last letter at x 4.8 puts the cursor
    // at 7.2. It follows the group transform but not that letter's own height, turn or scale.
    kpTranslate(nullptr, n->letters[n->count - 1].position[0] + 2.4f, 0.0f, 0.0f);
    kpScale(nullptr, 0.25f * 0.8f, 0.25f * 0.8f, 0.25f * 0.8f);
  }
  kpCnkSimpleDrawObject(model);
  kpPopMatrixEx();
  kpSet3DControl(0);
}

// The target letter alone in the pose preview box, as it stands in the scene, without the group transform.
void nameEntryDrawLetter(NameEntryRecord* n) {
  // Draws the shape without GroupTransform or LetterTransform, so the letter's own position,
  // rotation and scale do not show here. The box of size 0 serves each size, as that table row
  // repeats one box.
  if (n->target >= n->count || n->letters[n->target].shape == nullptr) return;
  EnterBox(nameEntryScreenBoxes[kNameBoxPreview][0]);
  SceneMaterial(n);
  const ViewRecord view = SceneView(n);
  kpSetView(&view);
  kpPushMatrixEx();
  kpTranslate(nullptr, 0.0f, 0.0f, -50.0f);
  SetLights();
  const float r = nameEntryLetterRadius(&n->letters[n->target]);
  // Ours: the letter fills about the box's height.
  const float f = r > 0.0f ? 8.0f / r : 1.0f;
  kpScale(nullptr, f, f, f);
  kpCnkTinyDrawObject(n->letters[n->target].shape);
  kpPopMatrixEx();
  kpSet3DControl(0);
  LeaveBox();
}

// Without a texture list the two slots are skipped and the outline alone is drawn.
void nameEntryDrawCanvas(NameEntryRecord* n) {
  const GraffitiSize& g = graffitiSizeTable[SizeOf(n)];
  if (n->textureList != nullptr)
    for (s32 slot = 0; slot < 2; ++slot)
      texelDrawSlot(n->textureList, slot, g.canvasLeft, g.canvasTop, graffitiSlotDepth[slot], 0x20);
  DrawCanvasOutline(n);
}

void nameEntryRender(NameEntryRecord* n) {
  if (n->textureList == nullptr) return;
  while (!kpIsRenderIdle()) std::this_thread::yield();
  // Starts only once the renderer is idle. The black quad then covers the full screen before the
  // scene is drawn over it in the render box.
  kpSetScreen(&kFullScreen);
  drawQuad2D(0, 0, 640, 480, -170.0f, 0xFF000000u, 0x20);
  kpSetScreenUnscaled(&nameEntryScreenBoxes[kNameBoxRender][SizeOf(n)]);
  kpSetBackColor(0xFF000000u);
  nameEntryDrawScene(n, 0);
  // Must come after the scene, which may have selected the font's texture list; the flush that
  // follows writes to number 3 of the list selected here.
  kpSetTextureList(n->textureList);
  kpFlushToTexture(3);
  textureOpaqueNum(n->textureList, 3);
  // The black background was for the render alone, so the background colour and the full screen
  // are set again for normal drawing.
  kpSetBackColor(0xFF323232u);
  kpSetScreen(&kFullScreen);
}

void nameEntryKeyboardFixUp() {
  SpriteSet* kana = graffitiToolsSpriteSet(kSetKanaKeys);
  // Called on each display, yet it acts just once per loaded set: the count drops from 63 to 62
  // and the test then fails. A set loaded afresh with 63 entries is treated again.
  if (kana == nullptr || kana->count != 63) return;
  kana->count = 62;
  SpriteSet* labels = graffitiToolsSpriteSet(kSetKanaLabels);
  // Moves the third label above the top of the screen, so it is no longer seen.
  if (labels != nullptr && labels->count > 2) labels->entries[2].y = -200.0f;
}

void nameEntryDrawKeys(NameEntryRecord* n) {
  DrawKeyboardLetters(n);
  graffitiToolsDrawSet(0x14, 0, 0, -200.0f);
  graffitiToolsDrawSet(0x1c, 0, 0, -190.0f);
  if (n->grid == 0) {
    graffitiToolsDrawSet(kSetKanaKeys, 0, 0, -100.0f);
    graffitiToolsDrawSet(kSetKanaLabels, 0, 0, -50.0f);
  } else {
    graffitiToolsDrawSet(0x38, 0, 0, -100.0f);
    graffitiToolsDrawSet(0x94, 0, 0, -50.0f);
  }
  // Depth -75 puts the cursor between the key pictures at -100 and the labels at -50. Kinds 1, 2
  // and 3 select three different cursor pictures.
  if (n->cursorKind == 1) graffitiToolsDrawSet(0x3c, n->cursorX, n->cursorY, -75.0f);
  if (n->cursorKind == 2) DrawTinted(0x40, n->cursorX, n->cursorY, -75.0f, kGreen);
  if (n->cursorKind == 3) DrawTinted(0x44, n->cursorX, n->cursorY, -75.0f, kGreen);
  // With no letters entered, a grey picture marks one fixed spot until the cursor reaches the done
  // key.
  if (n->count == 0 && n->item != kKeyDone) DrawTinted(0x40, 507, 404, -60.0f, kGrey);
  graffitiToolsDrawSet(0x20, 0, 0, -3.0f);
  DrawTitle(n->item == kKeyBack ? 6 : n->item == kKeyEditor ? 5 : n->item == kKeyDone ? 7 : 4);
  DrawHelp(18, 232);
}

void nameEntryDrawPose(NameEntryRecord* n) {
  DrawPoseLetters(n);
  graffitiToolsDrawSet(0x14, 0, 0, -200.0f);
  graffitiToolsDrawSet(0xac, 0, 0, -150.0f);
  graffitiToolsDrawSet(0x24, 0, 0, -190.0f);
  graffitiToolsDrawSet(0xb4, 0, 0, -100.0f);
  graffitiToolsDrawSet(0x2c, 0, 0, -3.0f);
  if (n->cursorKind == 2) DrawTinted(0x68, n->cursorX, n->cursorY, -120.0f, kGreen);
  if (n->cursorKind == 3) DrawTinted(0x6c, n->cursorX, n->cursorY, -120.0f, kGreen);
  const s32 item = n->item;
  static constexpr s32 kTitles[4] = {8, 5, 9, 10};
  // The range test guards the table index; items from 4 on share title 8 with item 0.
  DrawTitle(item >= 0 && item <= 3 ? kTitles[item] : 8);
  if (item == 0) DrawHelp(20);
  if (item >= 0 && item <= 3) {
    drawQuad2D(537, 410, 603, 443, -50.0f, 0xFFFFD600u, 0x20);
  } else {
    // The panel picture for items past 3 turns green when the cursor is on item 4.
    DrawTinted(0xa0, 0, 0, -125.0f, item == 4 ? kGreen : kDarkBlue);
    graffitiToolsDrawSet(0xb0, 0, 0, -140.0f);
    DrawTinted(0x6c, -330.0f, 0, -130.0f, kWhite);
    if (item != 12) {
      textSetFont(0);
      DrawText(graffitiToolsText(19), 96, 74, 0.75f);
    }
  }
  graffitiToolsDrawSet(0xbc, n->poseCursorX, n->poseCursorY, -3.0f);
  DrawLetterStrip(n);
  DrawCanvasOutline(n);
}

void nameEntryDrawMenu(NameEntryRecord* n) {
  graffitiToolsDrawGuide();
  EnterBox(nameEntryScreenBoxes[kNameBoxArrangement][SizeOf(n)]);
  // The cursor model is shown in the menu and the move, scale and rotate modes, which rely on
  // those mode values being in sequence.
  nameEntryDrawScene(n, n->mode >= kNameModeMenu && n->mode <= kNameModeRotate);
  LeaveBox();
  nameEntryDrawCanvas(n);
  graffitiToolsDrawSet(0x14, 0, 0, -200.0f);
  graffitiToolsDrawSet(0x24, 0, 0, -190.0f);
  // Entry 0 is a placeholder so that the cursor kind, 1 to 3, indexes the table directly.
  static constexpr u32 kCursors[4] = {0, 0x64, 0x68, 0x6c};
  if (n->cursorKind >= 1 && n->cursorKind <= 3)
    DrawTinted(kCursors[n->cursorKind], n->cursorX, n->cursorY, -140.0f, kGreen);
  const s32 mode = n->mode;
  if (mode != kNameModeMenu) {
    const s32 active = mode - kNameModeMove;  // the tool of the mode: 0 to 4
    // The five tool pictures stand 40 pixels apart, at x 0 to 160. The active one is white and the
    // rest are grey, so the modes from move to font must keep this order.
    for (s32 t = 0; t < 5; ++t) DrawTinted(0x64, 40.0f * float(t), 0, -145.0f, t == active ? kWhite : kGrey);
    DrawTinted(0x6c, 0, 0, -145.0f, kGrey);
    DrawTinted(0x68, 0, 0, -145.0f, kGrey);
    DrawTinted(0x68, 67.0f, 0, -145.0f, kGrey);
  }
  const s32 item = n->item;
  switch (mode) {
    case kNameModeMenu: {
      graffitiToolsDrawSet(0x58, 0, 0, -150.0f);
      graffitiToolsDrawSet(0x78, 0, 0, -130.0f);
      static constexpr s32 kTitles[8] = {11, 12, 13, 14, 15, 5, 16, 17};
      if (item >= 0 && item <= 7) DrawTitle(kTitles[item]);
      DrawHelp(22);
      break;
    }
    case kNameModeMove:
    case kNameModeScale:
    case kNameModeRotate: {
      static constexpr u32 kSets[3] = {kSetMovePicture, 0x144, 0x100};
      const s32 tool = mode - kNameModeMove;
      graffitiToolsDrawSet(kSets[tool], 0, 0, -3.0f);
      graffitiToolsDrawSet(mode == kNameModeRotate ? 0x5c : 0x50, 0, 0, -150.0f);
      graffitiToolsDrawSet(mode == kNameModeRotate ? 0x7c : 0x70, 0, 0, -130.0f);
      // Gives titles 11, 12 and 13, the same ones the menu shows for its first three items.
      DrawTitle(11 + tool);
      if (item != 17) {
        textSetFont(0);
        DrawText(graffitiToolsText(23), 96, 74, 0.75f);
      }
      DrawTinted(0xa0, 0, 0, -130.0f, item == 8 ? kGreen : kDarkBlue);
      // Rotate has one more picture than move and scale, lit by item 9.
      if (mode == kNameModeRotate) DrawTinted(0x9c, 0, 0, -130.0f, item == 9 ? kGreen : kDarkBlue);
      DrawLetterStrip(n);
      break;
    }
    case kNameModeViewAngle: {
      graffitiToolsDrawSet(0xfc, 0, 0, -3.0f);
      graffitiToolsDrawSet(0x54, 0, 0, -150.0f);
      graffitiToolsDrawSet(0x74, 0, 0, -130.0f);
      graffitiToolsDrawSet(0x80, 0, 0, -2.0f);
      static constexpr u32 kPictures[4] = {0x84, 0x8c, 0x90, 0x88};
      // The mask keeps the choice within the four pictures. None is shown while the cursor is on
      // an item outside 18 to 21.
      if (item >= 18 && item <= 21) graffitiToolsDrawSet(kPictures[n->viewChoice & 3], 0, 0, -1.0f);
      DrawTitle(14);
      DrawHelp(25);
      break;
    }
    case kNameModeFont:
      graffitiToolsDrawSet(0x58, 0, 0, -150.0f);
      graffitiToolsDrawSet(0x78, 0, 0, -130.0f);
      graffitiToolsDrawSet(0xa8, 0, 0, -3.0f);
      DrawFontSample(n);
      DrawFontNumber(n);
      DrawTitle(15);
      DrawHelp(26);
      break;
    default: break;
  }
}

void nameEntryDrawConfirm(NameEntryRecord* n) {
  // The screen that opened the question is drawn again behind the panel, so the return mode
  // decides the background as well as the text.
  if (n->returnMode == kNameModeKeys) {
    DrawKeyboardLetters(n);
  } else {
    DrawPoseLetters(n);
    graffitiToolsDrawSet(0xb8, 0, 0, -150.5f);
    DrawCanvasOutline(n);
  }
  graffitiToolsDrawSet(0x14, 0, 0, -170.0f);
  graffitiToolsDrawSet(0x18, 0, 0, -160.0f);
  DrawTitle(49);
  const bool keys = n->returnMode == kNameModeKeys;
  // The keyboard's version has two more lines than the pose screen's; the null entries fill up the
  // panel's fixed number of lines.
  const char* lines[kToolsPanelLines] = {graffitiToolsText(50),
                                         graffitiToolsText(51),
                                         keys ? graffitiToolsText(55) : nullptr,
                                         keys ? graffitiToolsText(56) : nullptr,
                                         nullptr,
                                         nullptr};
  graffitiToolsPanel(0, 0, lines, n->dialogChoice == 0 ? 1 : 2);
}

void nameEntryDisplay(TaskRecord* task) {
  // The cast needs the task record to be the first thing in the name entry's record.
  NameEntryRecord* n = reinterpret_cast<NameEntryRecord*>(task);
  if (!n->active || n->textureList == nullptr) return;
  // Runs before the mode's drawing so that the adjusted key sets are in place on the first frame.
  nameEntryKeyboardFixUp();
  switch (n->mode) {
    case kNameModeKeys: nameEntryDrawKeys(n); break;
    case kNameModePose: nameEntryDrawPose(n); break;
    case kNameModeConfirm: nameEntryDrawConfirm(n); break;
    default:
      // The menu and tool modes form one run of values and share a single drawing function; a mode
      // outside the known ones draws nothing.
      if (n->mode >= kNameModeMenu && n->mode <= kNameModeFont) nameEntryDrawMenu(n);
      break;
  }
}
