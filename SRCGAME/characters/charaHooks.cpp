#include "SRCGAME/characters/charaHooks.h"

#include "HOST/base/types.h"

namespace {

// An empty mover registration still clears its out slot, as a registration without gates would.
void ClearMoverSlot(const Point3*, const Point3*, const WarpGate** out, s32) {
  serviceReportEmpty("warpGateMoverRegister");
  if (out) *out = nullptr;
}

CharaHooks Defaults() {
  CharaHooks hooks;
  hooks.warpGateMoverRegister = ClearMoverSlot;
  return hooks;
}

}  // namespace

CharaHooks& charaHooks() {
  static CharaHooks table = Defaults();
  return table;
}

void charaHooksReset() { charaHooks() = Defaults(); }

const Vector3* warpGateOffset(const WarpGate* gate) {
  return reinterpret_cast<const Vector3*>(reinterpret_cast<const u8*>(gate) + 84);
}
