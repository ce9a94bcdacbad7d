// The frame flush: hands the polygon queue's lists to the video object once a frame (opaque list 1,
// alpha-tested list 3, translucent list 2 sorted back to front), turning each strip's render state into
// state calls only where it changed, and emulates the modifier volumes of list 4 with the stencil buffer.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpQueue.h"

// Application update, frame begin, the lists with their modifier passes, frame end; then the next vertex
// buffer is locked and the queue emptied. Nothing happens while the window is inactive.
void kpFlushFrame();
// The same lists drawn into the texture of entry index of the current texture list.
void kpFlushToTexture(s32 index);
// Always 1: the three vertex buffers used in turn keep the device off the one being filled.
s32 kpIsRenderIdle();

// Sort order of strips: higher tags first, then farther nearest depths first (depths below 0.01 count as
// 0.01; a NaN depth counts as the farthest). Equal keys answer 0.
s32 kpCompareStrips(const QueueStrip* a, const QueueStrip* b);
// State calls for a strip of list k: all of them, or only those whose fields changed since the last ones.
void kpApplyStripState(const QueueStrip* strip, s32 list);
void kpUpdateStripState(const QueueStrip* strip, s32 list);
// One strip of a list: state and draw when it has 3 or more vertices.
void kpDrawQueuedStrip(const QueueStrip* strip, s32 list);
void kpFlushList1();
void kpFlushList3();
void kpFlushList2();
// Stencil marking before the lists (second: before the translucent list) and one modifier-volume pass.
void kpStencilMark(u8 second);
void kpModifierPass(u8 second);
