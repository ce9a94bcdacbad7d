// The screen, view and camera records of the graphics library.
#pragma once

// Width of the output in pixels.
int kpScreenOutputWidth();
