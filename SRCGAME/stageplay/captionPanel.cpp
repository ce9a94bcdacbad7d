#include "SRCGAME/stageplay/captionPanel.h"

#include "BRANKEL/random.h"
#include "HOST/base/report.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpTex.h"

CaptionPanel captionPanel{0, kCaptionPanelIdle, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0};

namespace {

constexpr s32 kSides = 4;
constexpr s32 kImageSlots = 3;
constexpr s32 kPatterns = 4;
constexpr float kHidden[kSides] = {-128.0f, 128.0f, -128.0f, 128.0f};
constexpr float kShown[kSides] = {272.0f, -272.0f, 240.0f, -240.0f};

// Corner points before the offset, by side: the background, the image, the frame.
struct Quad {
  float p[8];
};
constexpr Quad kQuads[kSides][3] = {
    {{{126, 512, -2, 512, -2, 0, 126, 0}}, {{-256, 0, 0, 0, 0, 512, -256, 512}}, {{-416, 0, 0, 0, 0, 512, -416, 512}}},
    {{{514, 0, 642, 0, 642, 512, 514, 512}},
     {{640, 0, 896, 0, 896, 512, 640, 512}},
     {{640, 0, 1056, 0, 1056, 512, 640, 512}}},
    {{{-160, 126, -160, -2, 800, -2, 800, 126}},
     {{64, -240, 576, -240, 576, 0, 64, 0}},
     {{-160, -240, 800, -240, 800, 0, -160, 0}}},
    {{{800, 354, 800, 482, -160, 482, -160, 354}},
     {{64, 480, 576, 480, 576, 720, 64, 720}},
     {{-160, 480, 800, 480, 800, 720, -160, 720}}},
};

constexpr u32 kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
constexpr u32 kAttrBackground = 0x80000060u, kAttrImage = 0x80000020u, kAttrFrame = 32u;

// The corners of a texel rectangle in the order the quads list their points.
void Rectangle(s16* uv, s32 u0, s32 u1, s32 v0, s32 v1) {
  const s32 corners[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
  for (s32 i = 0; i < 8; ++i) uv[i] = static_cast<s16>(corners[i]);
}

void DrawQuad(const Quad& quad, float offset, bool alongX, const s16* uv, u32 colour, float depth, u32 attributes) {
  float points[8];
  for (s32 i = 0; i < 4; ++i) {
    points[2 * i] = quad.p[2 * i] + (alongX ? offset : 0.0f);
    points[2 * i + 1] = quad.p[2 * i + 1] + (alongX ? 0.0f : offset);
  }
  const u32 colours[4] = {colour, colour, colour, colour};
  const AttrPolygon polygon{points, colours, uv};
  kpDrawPolygon2DAttr(&polygon, 4, depth, attributes);
}

// One frame of a slide toward the target, stopping on it; true once there.
bool Slide(CaptionPanel& p) {
  p.offset += p.speed;
  if ((p.speed >= 0.0f && p.offset >= p.target) || (p.speed < 0.0f && p.offset <= p.target)) p.offset = p.target;
  return p.offset == p.target;
}

}  // namespace

float captionPanelHiddenOffset(s32 side) { return kHidden[side]; }
float captionPanelShownOffset(s32 side) { return kShown[side]; }

void captionPanelStart(s32 side, s32 holdFrames, s32 imageSlot, s32 imageHalf) {
  if (captionPanel.side != kCaptionPanelIdle) return;
  // The values come from the ending's stage data and index the panel's tables.
  if (!ZT_CHECK(side >= 0 && side < kSides) || !ZT_CHECK(imageSlot >= 0 && imageSlot < kImageSlots) ||
      !ZT_CHECK(imageHalf == 0 || imageHalf == 1))
    return;
  CaptionPanel& p = captionPanel;
  p.holdFrames = holdFrames;
  p.imageSlot = imageSlot;
  p.imageHalf = imageHalf;
  p.offset = kHidden[side];
  p.target = kShown[side];
  p.phase = 0;
  p.side = side;
  // The generator's top answer 32767 scales to just above 1.0, which would name a fifth strip.
  const s32 pattern = static_cast<s32>(static_cast<float>(rand() & 0x7FFFFFFF) * 0.00003051851f * 4.0f);
  p.pattern = pattern < kPatterns ? pattern : kPatterns - 1;
}

s32 captionPanelSide() { return captionPanel.side; }

void captionPanelExec() {
  CaptionPanel& p = captionPanel;
  if (p.side == kCaptionPanelIdle) return;
  switch (p.phase) {
    case 0:
      p.speed = (kShown[p.side] - kHidden[p.side]) * 0.033333335f;
      p.target = kShown[p.side];
      p.phase = 1;
      break;
    case 1:
      if (Slide(p)) p.phase = 2;
      break;
    case 2:
      if (--p.holdFrames < 0) {
        p.speed = -p.speed;
        p.target = kHidden[p.side];
        p.phase = 3;
      }
      break;
    case 3:
      if (Slide(p)) p.side = kCaptionPanelIdle;
      break;
    default: break;
  }
}

s32 captionPanelDraw() {
  const CaptionPanel& p = captionPanel;
  if (p.side == kCaptionPanelIdle) return -1;
  const Quad* quads = kQuads[p.side];
  const bool alongX = p.side < 2;
  s16 background[8], image[8];
  Rectangle(background, 4 + 64 * p.pattern, 63 + 64 * p.pattern, 0, 255);
  const s32 h = 128 * p.imageHalf;
  if (alongX) {
    Rectangle(image, h, 127 + h, 0, 255);
  } else {
    // The top and bottom panels lie across the screen: the image half is turned a quarter.
    const s32 turned[8] = {h, 255, h, 0, 120 + h, 0, 120 + h, 255};
    for (s32 i = 0; i < 8; ++i) image[i] = static_cast<s16>(turned[i]);
  }
  kpSetTextureNumG(kCaptionBackgroundTexture);
  DrawQuad(quads[0], p.offset, alongX, background, kWhite, -1.001f, kAttrBackground);
  kpSetTextureNumG(kCaptionFirstImageTexture + p.imageSlot);
  DrawQuad(quads[1], p.offset, alongX, image, kWhite, -1.0f, kAttrImage);
  // The frame: the image's texture and coordinates, untextured black behind the image.
  DrawQuad(quads[2], p.offset, alongX, image, kBlack, -1.001f, kAttrFrame);
  return 0;
}
