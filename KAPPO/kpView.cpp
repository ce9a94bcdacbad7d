#include "KAPPO/kpView.h"

ViewRecord* kpInitView(ViewRecord* view) {
  *view = ViewRecord{};
  view->direction = {0.0f, 0.0f, -1.0f};
  view->angle = 0x2AAA;
  view->near = -1.0f;
  view->far = -60000.0f;
  view->side = {1.0f, 0.0f, 0.0f};
  view->up = {0.0f, 1.0f, 0.0f};
  return view;
}

// Not yet built: the view matrix and the projection distance.
void kpSetView(const ViewRecord*) {}
