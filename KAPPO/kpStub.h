// Graphics-library calls that have nothing to do on this platform, the debug-text calls over the
// platform's debug print, and two memory-copy routines.
#pragma once

#include "HOST/base/types.h"

// Stubs that report their own name.
void kpCnkSetAmbient(...);
void kpDrawTriangle3D(...);
void kpWaitVSync(...);
void kpReadRectangleTexturePartNum(...);
void kpFrameBufferBmp(...);
void kpCalcTexture(...);
void kpGarbageTexture(...);
void kpExitTexture(...);
void kpSetBorderColor(...);
void kpInitPrint(...);
void kpPrintSize(...);
void kpExitPrint(...);
void kpSetVSyncFunction(...);
void kpFadeDisable(...);
void kpFadeEnable(...);
void kpExecuteFade(...);
void kpSetFadeColor(...);
void kpColorClampMode(...);
void kpSetColorClamp(...);

// Empty operations.
void kpRenderSync();
void kpInit3D();
void kpTexNop(...);

// Debug text. A location packs column << 16 | row.
void kpPrintColor(u32 argb);
u32 kpGetPrintColor();
void kpPrint(s32 location, const char* format, ...) __attribute__((format(printf, 2, 3)));
void kpPrintString(s32 location, const char* text);
void kpPrintDecimal(s32 location, s32 value, s32 width);
void kpDrawFps();

void kpMemCopy(void* destination, const void* source, u32 bytes);
void kpMemCopy4(void* destination, const void* source, u32 words);

void kpPrintTextureUse();

// Where the debug text goes: the platform's debug print unless a target is installed (null goes back to it).
using KpDebugPrintFn = void (*)(int column, int row, u32 colour, const char* text);
void kpSetDebugPrintTarget(KpDebugPrintFn fn);
// The number of texture slots in use, provided by the texture system.
using KpTextureCountFn = int (*)();
void kpSetTextureCountSource(KpTextureCountFn fn);
