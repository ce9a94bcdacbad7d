/*
 * Derives the scale factors and the projection record from the output size, then lets callers
 * replace that record. ScreenFromOutput has to run before ScreenDefaults, which computes the
 * centre and clip edges from the fresh width and height. The kpSetScreen variants overwrite the
 * record in different units, and kpProjectScreen uses whichever was stored last.
 */
#include "KAPPO/kpScreen.h"

#include "FRAMEWORK/debug_print.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"

namespace {

ScreenState g_screen = {640,    480,      1.0f, 1.0f,     0.0f, 1.0f, {500.0f, 640.0f, 480.0f, 320.0f, 240.0f},
                        1.0f,   1.0f,     1.0f, 60000.0f, 0.0f, 0.0f, 639.0f,
                        479.0f, {0, 0, 0}};
void* g_vertexBuffer = nullptr;
s32 g_vertexBufferCount = 0;

void ScreenFromOutput() {
  ScreenState& s = g_screen;
  kpGetScreenSize(&s.outputWidth, &s.outputHeight);
  s.screen.height = static_cast<float>(s.outputHeight);
  s.scaleY = s.screen.height * (1.0f / 480.0f);
  s.screen.width = static_cast<float>(s.outputWidth);
  // Half of what remains beside a 4:3 area of full height: 1280x720 gives scaleY 1.5, an area 960
  // wide and an offset of 160, while scaleX is 2.
  s.xOffset = (s.screen.width - s.scaleY * 640.0f) * 0.5f;
  s.scaleX = s.screen.width * (1.0f / 640.0f);
}

void ScreenDefaults() {
  ScreenState& s = g_screen;
  s.screen.centreX = s.screen.width * 0.5f;
  s.screen.centreY = s.screen.height * 0.5f;
  s.aspectX = s.aspectY = 1.0f;
  s.screen.distance = 500.0f;
  s.nearZ = 1.0f;
  s.farZ = 60000.0f;
  // Clears all library-wide switches too, so a refresh loses any control bits set before it.
  kpSet3DControl(0);
  s.clipX0 = 0.0f;
  s.clipY0 = 0.0f;
  s.clipX1 = s.screen.width - 1.0f;
  s.clipY1 = s.screen.height - 1.0f;
}

}  // namespace

ScreenState& kpScreenState() { return g_screen; }

void kpInitRender() {
  CVideo* video = GetVideo();
  GetFrameClock();
  // The video object resets its device through these when the device is lost.
  GetVideoHooks().queueUnlock = kpQueueUnlock;
  GetVideoHooks().queueLock = kpQueueLock;
  video->Init(g_screen.mode[2]);
  DebugPrintInitFont();
  kpInitRenderState(nullptr);
  kpQueueResetCursor();
}

void kpInitScreen(const s32* mode) {
  // Stored before kpInitRender, which hands the third word to the video object; a null record
  // counts as three zeros.
  for (int i = 0; i < 3; ++i) g_screen.mode[i] = mode ? mode[i] : 0;
  kpInitRender();
  g_screen.wideFactor = kpIsWideScreen() ? 0.75f : 1.0f;
  ScreenFromOutput();
  ScreenDefaults();
}

// Discards any projection record, aspect, near, far and clip rectangle set since start-up, so
// callers must set theirs again afterwards.
void kpRefreshScreen() {
  ScreenFromOutput();
  ScreenDefaults();
}

void kpGetScreenSize(s32* width, s32* height) {
  CVideo* video = GetVideo();
  if (width) *width = video->Width();
  if (height) *height = video->Height();
}

s32 kpIsWideScreen() { return GetVideo()->IsWideScreen() ? 1 : 0; }

int kpScreenOutputWidth() { return g_screen.outputWidth; }

void kpSetScreen(const ScreenRecord* r) {
  if (!r) return;
  ScreenRecord& s = g_screen.screen;
  // One distance serves both axes, so it takes the height's factor and shapes keep their
  // proportions on a wide output, while width and centreX stretch with scaleX. At 1280x720 a
  // distance of 500 becomes 750 and a centreX of 320 becomes 640.
  s.distance = r->distance * g_screen.scaleY;
  s.height = r->height * g_screen.scaleY;
  s.centreY = r->centreY * g_screen.scaleY;
  s.width = r->width * g_screen.scaleX;
  s.centreX = r->centreX * g_screen.scaleX;
}

void kpSetScreenPillarbox(const ScreenRecord* r) {
  if (!r) return;
  const float k = g_screen.scaleY;
  ScreenRecord& s = g_screen.screen;
  s.distance = r->distance;
  s.width = r->width * k;
  s.height = r->height * k;
  s.centreX = g_screen.xOffset + r->centreX * k;
  s.centreY = r->centreY * k;
}

void kpSetScreenUnscaled(const ScreenRecord* r) {
  if (r) g_screen.screen = *r;
}

const ScreenRecord* kpGetScreenRecord() { return &g_screen.screen; }

void kpSetPerspective(s32 angle) {
  // Works from the current width, so the screen must be set first; a later screen setter
  // overwrites the result. On a wide 1280-pixel output the angle spans 960 pixels. The halving is
  // an integer division, so 101 gives the same distance as 100.
  g_screen.screen.distance = g_screen.screen.width * g_screen.wideFactor / (2.0f * kpTan(angle / 2));
}

void kpSetAspect(float aspectX, float aspectY) {
  g_screen.aspectX = aspectX;
  g_screen.aspectY = aspectY;
}

void kpProjectScreen(const Matrix44* matrix, const Point3* point, float* x, float* y) {
  if (!point) return;
  Point3 q;
  kpCalcPoint(matrix, point, &q);
  const ScreenRecord& s = g_screen.screen;
  // Depth is not tested here: the caller must make sure the transformed z is not zero. With
  // distance 500, aspect 1 and centreX 320, a point at x 10 and z 100 lands at 370.
  const float inverse = 1.0f / q.z;
  if (x) *x = s.distance * q.x * inverse * g_screen.aspectX + s.centreX;
  if (y) *y = s.distance * q.y * inverse * g_screen.aspectY + s.centreY;
}

void kpInitVertexBuffer(void* buffer, s32 count) {
  // Only the pointer is kept; the caller owns the buffer and must keep it alive while the drawers
  // use it.
  g_vertexBuffer = buffer;
  g_vertexBufferCount = count;
  kpSet3DControl(0);
  kpSetMaterialOverride(0xFFFFFFFFu, 0);
  const float material[4] = {255.0f, 0.0f, 0.0f, 0.0f};
  kpSetConstantMaterial(material);
}

void* kpVertexBuffer() { return g_vertexBuffer; }
s32 kpVertexBufferCount() { return g_vertexBufferCount; }
