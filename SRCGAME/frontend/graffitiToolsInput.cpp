// The calls through which the tool screens read the host's pad state, change its screen and draw the
// studio's message panel; the pointer hit tests behind the host's pointer routine.
#include "BRANKEL/pdPad.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "SRCGAME/frontend/texelPaint.h"

// Written by both presses and moves, so it also remembers which item last gave the move sound.
s32 graffitiToolsPointerId = -1;

namespace {

constexpr u32 kConfirmBit = 0x4, kStartBit = 0x8;
// The stick copies are whole numbers, so the half keeps the edge unambiguous: 63 is inside, 64 is
// pushed.
constexpr float kStickEdge = 63.5f;
constexpr u32 kHighlight = 0xFF00DC00u;
constexpr u32 kPanelText = 0xFFF0F0F0u;

// Our hit lists: the top menu's two items and the size menu's three sizes (ids are the cursor values).
constexpr ToolsHitRect kTopItems[2] = {{96, 176, 208, 160}, {336, 176, 208, 160}};
// The gaps between boxes hit nothing: the first size ends at x = 172 and the second starts at 183.
constexpr ToolsHitRect kSizeItems[3] = {{52, 320, 120, 80}, {183, 320, 120, 80}, {314, 320, 120, 80}};
constexpr ToolsHitList kTopLists[2] = {{1, &kTopItems[0]}, {1, &kTopItems[1]}};
constexpr ToolsHitList kSizeLists[3] = {{1, &kSizeItems[0]}, {1, &kSizeItems[1]}, {1, &kSizeItems[2]}};
constexpr ToolsHitEntry kTopEntries[2] = {{0, 0, &kTopLists[0]}, {1, 0, &kTopLists[1]}};
constexpr ToolsHitEntry kSizeEntries[3] = {{0, 0, &kSizeLists[0]}, {1, 0, &kSizeLists[1]}, {2, 0, &kSizeLists[2]}};

// A missing list or rectangle array counts as no hit, and so does a count of 0.
bool Hits(const ToolsHitList* list, float x, float y) {
  if (list == nullptr || list->rects == nullptr) return false;
  for (s32 i = 0; i < list->count; ++i) {
    const ToolsHitRect& r = list->rects[i];
    if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) return true;
  }
  return false;
}

}  // namespace

// The value is stored unchecked, so the caller keeps it within 0 to 7.
TaskRecord* graffitiToolsSetScreen(s32 screen) {
  GraffitiToolsRecord* h = graffitiTools();
  if (h == nullptr) return nullptr;
  h->screen = screen;
  return &h->task;
}

// Takes exactly one direction bit and maps it to its slot in the repeat array; a combination such
// as 0xC0 falls to the default and answers 0.
s32 graffitiToolsRepeat(u32 direction) {
  const GraffitiToolsRecord* h = graffitiTools();
  if (h == nullptr) return 0;
  s32 i;
  switch (direction) {
    case 0x40: i = 0; break;
    case 0x80: i = 1; break;
    case 0x10: i = 2; break;
    case 0x20: i = 3; break;
    default: return 0;
  }
  return h->repeat[i] >= 15.0f ? 1 : 0;
}

// Compares this frame's stick copy with the last one, so a push answers once: from 60 to 64 gives
// 0x80, and staying at 64 gives nothing until the stick has dropped below the edge again.
s32 graffitiToolsStickFlags(u32 mask) {
  const GraffitiToolsRecord* h = graffitiTools();
  if (h == nullptr) return 0;
  const float x = float(h->stickX), y = float(h->stickY);
  const float px = float(h->previousStickX), py = float(h->previousStickY);
  s32 flags = 0;
  if ((mask & 0x80) && px < kStickEdge && x >= kStickEdge) flags |= 0x80;
  if ((mask & 0x40) && px > -kStickEdge && x <= -kStickEdge) flags |= 0x40;
  if ((mask & 0x20) && py < kStickEdge && y >= kStickEdge) flags |= 0x20;
  if ((mask & 0x10) && py > -kStickEdge && y <= -kStickEdge) flags |= 0x10;
  return flags;
}

void graffitiToolsCheckGuide() {
  GraffitiToolsRecord* h = graffitiTools();
  if (h == nullptr) return;
  // This only switches the guide on; releasing the buttons does not hide it.
  if (h->size == 0 && (padState.held & kToolsGuideButton) && (padState.pressed & kStartBit)) h->guide = 1;
}

void graffitiToolsDrawGuide() {
  const GraffitiToolsRecord* h = graffitiTools();
  if (h == nullptr || h->guide == 0) return;
  drawQuad2D(272.0f, 152.0f, 368.0f, 232.0f, 1.0f, 0xFF787878u, 0);
}

// Layers the panel by depth, from -1.0 for its back through the buttons' back (-0.9), the
// highlight (-0.8) and the labels (-0.7) to the text (-0.6). The highlight therefore has to stay
// between the buttons' back and their labels.
void graffitiToolsPanel(float x, float y, const char* const* lines, s32 answers) {
  if (graffitiTools() == nullptr) return;
  graffitiToolsDrawSet(toolsblock::kPanel, 0, 0, -1.0f);
  if (lines != nullptr) {
    textSetFont(0);
    for (s32 i = 0; i < kToolsPanelLines; ++i) {
      if (lines[i] == nullptr) continue;
      // Each line is centred on x = 320 and keeps its own row, 26 apart from 162 to 292; a null
      // entry leaves its row blank.
      textDraw(320 - textWidth(lines[i]) / 2, 162 + 26 * i, -0.6f, lines[i], kPanelText, 1.0f, 1.0f);
    }
  }
  if (answers == 0) return;
  SpriteSet* highlight = graffitiToolsSpriteSet(toolsblock::kPanelHighlight);
  const auto drawHighlight = [&](float hx, float hy) {
    if (highlight == nullptr) return;
    spriteSetColor(highlight, kHighlight);
    graffitiToolsDrawSet(toolsblock::kPanelHighlight, hx, hy, -0.8f);
  };
  // The one-button form has its own picture and fixed highlight, so x and y are ignored here, as
  // they are for answers 1 and 2.
  if (answers == 3) {
    drawHighlight(-183.0f, -30.0f);
    graffitiToolsDrawSet(toolsblock::kPanelButton, 0, -94.0f, -0.7f);
    return;
  }
  graffitiToolsDrawSet(toolsblock::kPanelButtonsBack, 0, -94.0f, -0.9f);
  if (answers == 1)
    drawHighlight(-237.0f, -30.0f);
  else if (answers == 2)
    drawHighlight(-130.0f, -30.0f);
  else
    drawHighlight(x, y);
  graffitiToolsDrawSet(toolsblock::kPanelButtonLabels, 0, -94.0f, -0.7f);
}

// Entries are tried in order, so where rectangles overlap the earlier entry wins.
s32 graffitiToolsHitTest(const ToolsHitEntry* entries, s32 count, float x, float y) {
  if (entries == nullptr) return -1;
  for (s32 i = 0; i < count; ++i)
    if (Hits(entries[i].list, x, y)) return entries[i].id;
  return -1;
}

void graffitiToolsPointer(const ToolsHitEntry* entries, s32 count, float x, float y, bool press) {
  const s32 id = graffitiToolsHitTest(entries, count, x, y);
  if (press) {
    // A press stores its result even when it misses, which clears the id to -1 without injecting a
    // button.
    graffitiToolsPointerId = id;
    if (id >= 0) pdInjectButtons(kConfirmBit);
  } else if (id != graffitiToolsPointerId) {
    // Leaving every item stores -1 silently, so coming back onto the same item counts as a change
    // and sounds again.
    graffitiToolsPointerId = id;
    if (id >= 0) soundPlayEffect(1, nullptr, 0, 0, 0, -1);
  }
}

void graffitiToolsPointerRoutine(void* data) {
  const GraffitiToolsRecord* h = graffitiTools();
  if (h == nullptr || data == nullptr) return;
  const auto* event = static_cast<const ToolsPointerEvent*>(data);
  float x = event->x, y = event->y;
  // The hit lists are laid out for the 640 x 480 screen, so the point is converted before any
  // test.
  pdConvertScreenPoint(&x, &y);
  // Only the two menus have hit lists; on the other screens the event is dropped.
  if (h->screen == kToolsScreenTopMenu)
    graffitiToolsPointer(kTopEntries, 2, x, y, event->press != 0);
  else if (h->screen == kToolsScreenSizeMenu)
    graffitiToolsPointer(kSizeEntries, 3, x, y, event->press != 0);
}
