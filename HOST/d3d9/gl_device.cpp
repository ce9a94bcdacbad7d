#include "HOST/d3d9/d3d9.h"

namespace host::d3d9 {
IDirect3D9* CreateOpenGLDirect3D() { return nullptr; }
}  // namespace host::d3d9
