// The pause and generic menus' tests: the title menus' fixture with the labels of both menus, and a
// handler that also notes how deep the overlay stack was at each call (so a test sees whether the menu
// had already left it) and whether the soft reset had already been asked for.
#pragma once

#include <string>
#include <vector>

#include "FRAMEWORK/overlay_bridge.h"
#include "SRCGAME/framework/rootTask.h"
#include "SRCGAME/framework/task.h"
#include "UI/Overlay.h"
#include "title_menus_fixture.h"

namespace uitest {

struct StackedCall {
  s32 code, value;
  size_t stackDepth;
  s32 resetRequested;  // the root task's request word at the call, -1 without a root task
  bool operator==(const StackedCall& o) const {
    return code == o.code && value == o.value && stackDepth == o.stackDepth && resetRequested == o.resetRequested;
  }
};

class StageMenusTest : public TitleMenusTest {
 protected:
  StageMenusTest() {
    const std::pair<unsigned, const char16_t*> labels[] = {
        {4, u"Leaderboards"}, {5, u"Options"}, {6, u"Bonus"},   {8, u"Quit game"},      {9, u"Quit stage"},
        {10, u"Resume"},      {11, u"Map"},    {12, u"Sewers"}, {179, u"Records"},      {188, u"Extras"},
        {189, u"Give up"},    {125, u"JA1"},   {126, u"JA2"},   {177, u"Are you sure"},
    };
    for (const auto& [id, text] : labels) strings[id] = text;
  }
  void SetUp() override {
    TitleMenusTest::SetUp();
    stacked.clear();
  }

  OverlayHandler StackRecorder(void* userData = nullptr) {
    OverlayHandler h;
    h.callback = RecordStacked;
    h.userData = userData;
    return h;
  }
  static void RecordStacked(void*, s32 code, s32 value) {
    const TaskRecord* root = taskGet(kTaskIdRoot);
    stacked.push_back(
        {code, value, OverlayStack().size(), root ? reinterpret_cast<const RootTaskRecord*>(root)->resetRequest : -1});
  }

  // A plain overlay to stand beneath a menu, so that a test sees what a menu's pops take off.
  Overlay* PushBase() {
    auto* base = new Overlay(false);
    PushOverlay(base, true);
    return base;
  }

  static inline std::vector<StackedCall> stacked;
};

}  // namespace uitest
