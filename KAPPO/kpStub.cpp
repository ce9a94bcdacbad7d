/*
 * Gives a set of graphics calls bodies that only log their own name or do nothing, and sends debug
 * text to a replaceable print function. The text calls format into a local buffer, then hand it
 * with a packed location and the shared print colour to one helper, which splits the location. The
 * frame-rate display shares that helper but uses its own colours.
 */
#include "KAPPO/kpStub.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "FRAMEWORK/debug_print.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/report.h"
#include "KAPPO/kpScreen.h"

// The bare ellipsis lets callers pass arguments of differing number and type, all ignored; #name
// turns the function's name into the logged string.
#define KP_REPORT_STUB(name) \
  void name(...) { LogUnimplemented(#name); }

KP_REPORT_STUB(kpCnkSetAmbient)
KP_REPORT_STUB(kpDrawTriangle3D)
KP_REPORT_STUB(kpWaitVSync)
KP_REPORT_STUB(kpReadRectangleTexturePartNum)
KP_REPORT_STUB(kpFrameBufferBmp)
KP_REPORT_STUB(kpCalcTexture)
KP_REPORT_STUB(kpGarbageTexture)
KP_REPORT_STUB(kpExitTexture)
KP_REPORT_STUB(kpSetBorderColor)
KP_REPORT_STUB(kpInitPrint)
KP_REPORT_STUB(kpPrintSize)
KP_REPORT_STUB(kpExitPrint)
KP_REPORT_STUB(kpSetVSyncFunction)
KP_REPORT_STUB(kpFadeDisable)
KP_REPORT_STUB(kpFadeEnable)
KP_REPORT_STUB(kpExecuteFade)
KP_REPORT_STUB(kpSetFadeColor)
KP_REPORT_STUB(kpColorClampMode)
KP_REPORT_STUB(kpSetColorClamp)

void kpRenderSync() {}
void kpInit3D() {}
void kpTexNop(...) {}

namespace {

u32 g_printColour = 0xFFFFFFFFu;
KpDebugPrintFn g_debugPrint = DebugPrintText;
// Null until kpInitTexture installs kpCountUsedTextures; a null source counts as 0.
KpTextureCountFn g_textureCount = nullptr;
double g_fpsRing[50] = {};
u32 g_fpsFrame = 0;

void Draw(s32 location, u32 colour, const char* text) {
  // 0x000A0005 gives column 10, row 5.
  if (g_debugPrint) g_debugPrint(location >> 16, location & 0xFFFF, colour, text);
}

}  // namespace

void kpSetDebugPrintTarget(KpDebugPrintFn fn) { g_debugPrint = fn ? fn : DebugPrintText; }
void kpSetTextureCountSource(KpTextureCountFn fn) { g_textureCount = fn; }

void kpPrintColor(u32 argb) { g_printColour = argb; }
u32 kpGetPrintColor() { return g_printColour; }

void kpPrint(s32 location, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  // Output beyond 511 characters is cut off; a null format prints an empty string.
  if (format)
    std::vsnprintf(buffer, sizeof buffer, format, args);
  else
    buffer[0] = 0;
  va_end(args);
  Draw(location, g_printColour, buffer);
}

void kpPrintString(s32 location, const char* text) { Draw(location, g_printColour, text ? text : ""); }

void kpPrintDecimal(s32 location, s32 value, s32 width) {
  char buffer[32];
  // Pads with zeros up to width, sign included: width 4 turns 7 into 0007 and -7 into -007.
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  Draw(location, g_printColour, buffer);
}

void kpDrawFps() {
  g_fpsRing[g_fpsFrame % 50] = GetFrameClock()->delta;
  ++g_fpsFrame;
  double sum = 0;
  for (double d : g_fpsRing) sum += d;
  // Fifty deltas of 0.03 sum to 1.5, giving 33 after truncation; the test avoids dividing by zero.
  const int fps = sum > 0 ? static_cast<int>(50 / sum) : 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d", fps);
  const int width = kpScreenOutputWidth();
  // The black copy, one column right and one row down, must come first so the white text lies over
  // its shadow.
  Draw(((width - 99) << 16) | 6, 0xFF000000u, buffer);
  Draw(((width - 100) << 16) | 5, 0xFFFFFFFFu, buffer);
}

void kpMemCopy(void* destination, const void* source, u32 bytes) {
  // memmove permits overlapping ranges, and the test keeps a zero-byte call from reaching it with
  // null pointers.
  if (bytes) std::memmove(destination, source, bytes);
}

void kpMemCopy4(void* destination, const void* source, u32 words) {
  if (words) std::memmove(destination, source, size_t(words) * 4);
}

void kpPrintTextureUse() {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Used Texs: %d\n", g_textureCount ? g_textureCount() : 0);
  (void)buffer;
}
