// The OpenGL 3.3 core back end of the Direct3D stand-in (over SDL2 and libepoxy). Besides the factory it
// offers a read-back of render targets for tests and tools.
#pragma once

#include <string>
#include <vector>

#include "HOST/d3d9/d3d9.h"

namespace host::d3d9 {

// Whether an OpenGL 3.3 core context can be made here (with the reason when it cannot).
bool OpenGLAvailable(std::string* reason);

// Reads a render target of an OpenGL device (null: the current one) as ARGB words, top row first.
bool ReadRenderTarget(IDirect3DDevice9* device, IDirect3DSurface9* target, std::vector<u32>* pixels, u32* width,
                      u32* height);

}  // namespace host::d3d9
