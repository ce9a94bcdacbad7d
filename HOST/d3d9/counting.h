// A benchmark back end of the Direct3D stand-in: an adapter that passes every start-up check and a
// device that accepts every call and only counts draws, primitives and vertices. Resources keep their
// memory so that locks work; nothing is recorded, checked or drawn, so the cost of a frame on it is the
// cost of the code above the device. Tests that check draws use the recording back end instead.
#pragma once

#include "HOST/d3d9/d3d9.h"

namespace host::d3d9 {

struct DrawCounts {
  u64 draws = 0;
  u64 primitives = 0;
  u64 vertices = 0;
};

class CountingDevice : public IDirect3DDevice9 {
 public:
  virtual const DrawCounts& Counts() const = 0;
  virtual void ResetCounts() = 0;
};

// Selects the counting back end for Direct3DCreate9; UseOpenGLBackEnd (or SetBackEnd(nullptr)) goes back
// to the OpenGL one.
void UseCountingBackEnd();
// The last device the counting back end created (null when none lives).
CountingDevice* LastCountingDevice();

}  // namespace host::d3d9
