/*
 * Decides whether loaded data may be read, and reports each refused kind once through a shared set
 * of texts. Null fails without a report.
 */
#include "SRCGAME/stages/stageData.h"

#include <set>
#include <string>

#include "HOST/base/report.h"

namespace {

std::set<std::string>& Reported() {
  static std::set<std::string> reported;
  return reported;
}

bool Refuse(const char* what) {
  if (Reported().insert(what ? what : "").second)
    DebugAssert(what ? what : "stage data record inside the image", __FILE__, __func__, __LINE__);
  return false;
}

}  // namespace

bool stageRecordOk(const void* p, u32 bytes, const char* what) {
  if (!p) return false;
  if (!host::InImage(p)) return true;
  return host::InImage(p, bytes) ? true : Refuse(what);
}

bool stagePointerOk(const void* from, const void* p, u32 bytes, u32 alignment, const char* what) {
  if (!p) return false;
  return host::PointerFromDataOk(from, p, bytes, alignment) ? true : Refuse(what);
}

// Tests first rather than at: an entry beyond the image's end starts outside it, so stageRecordOk
// would take it for the program's own and walk on.
bool stageWalkOk(const void* first, const void* at, u32 bytes, const char* what) {
  if (!at) return false;
  if (!host::InImage(first)) return true;
  return host::InImage(at, bytes) ? true : Refuse(what);
}

void stageDataForgetReports() { Reported().clear(); }
