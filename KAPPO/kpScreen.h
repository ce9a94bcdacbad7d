// The graphics library's screen: the output of the video object as the projection record through which
// every 3D vertex is projected, the scale factors from the game's virtual 640x480 screen to the output,
// the wide-screen factor, the clip rectangle and near and far of the view volume tests.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

// The projection record, in output pixels: a view-space point at depth z is scaled by distance / z.
struct ScreenRecord {
  float distance;
  float width;
  float height;
  float centreX;
  float centreY;
};
static_assert(sizeof(ScreenRecord) == 20 && offsetof(ScreenRecord, centreY) == 16);

// The library's screen globals.
struct ScreenState {
  s32 outputWidth;
  s32 outputHeight;
  float scaleX;      // output width / 640
  float scaleY;      // output height / 480
  float xOffset;     // left edge of the centred 4:3 area of full height
  float wideFactor;  // 0.75 on a wide output, else 1.0
  ScreenRecord screen;
  float aspectX;
  float aspectY;
  float nearZ;  // the view's near and far with the sign changed (positive)
  float farZ;
  float clipX0, clipY0, clipX1, clipY1;  // output pixels
  s32 mode[3];                           // the start-up mode record; only the third word is used
};
ScreenState& kpScreenState();

// Start-up: keeps the mode record, kpInitRender, then the screen from the output size.
void kpInitScreen(const s32* mode);
// The screen state again from the output size (the wide factor and the video object stay).
void kpRefreshScreen();
// Makes the video object and the frame clock, initialises the video object with the third mode word, the
// debug print font, the render-state block and the queue cursor.
void kpInitRender();

void kpGetScreenSize(s32* width, s32* height);
s32 kpIsWideScreen();
// Width of the output in pixels.
int kpScreenOutputWidth();

// A screen in 640x480 units, scaled to the output.
void kpSetScreen(const ScreenRecord* screen);
// A screen in 640x480 units inside the centred 4:3 area; the distance stays unscaled.
void kpSetScreenPillarbox(const ScreenRecord* screen);
// A screen in output pixels.
void kpSetScreenUnscaled(const ScreenRecord* screen);
const ScreenRecord* kpGetScreenRecord();

void kpSetPerspective(s32 angle);
void kpSetAspect(float aspectX, float aspectY);
// The point through the matrix (current when null) onto the screen.
void kpProjectScreen(const Matrix44* matrix, const Point3* point, float* x, float* y);

// The chunk drawers' projected-vertex work buffer (32-byte entries) and the drawing defaults of the 3D
// control word, the material override and the constant material.
void kpInitVertexBuffer(void* buffer, s32 count);
void* kpVertexBuffer();
s32 kpVertexBufferCount();
