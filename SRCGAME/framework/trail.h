// Trails: ribbon strips fed by their owners each frame and drawn after the tasks.
#pragma once

// All lists empty (from taskInit).
void trailInit();
// Start of every exec pass: clears the fed flags and counts the dying emitters down.
void trailFrameStart();
// Every strip is discarded at the next trailDrawAll.
void trailResetAll();
// The per-frame update and drawing (after the display walk).
void trailDrawAll();
// Frees every dying emitter at once.
void trailFreeAll();
