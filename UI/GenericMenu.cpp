#include "UI/GenericMenu.h"

#include <cmath>

#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/images.h"
#include "FRAMEWORK/video.h"
#include "FRAMEWORK/xfont.h"
#include "SRCGAME/framework/rootTask.h"
#include "SRCGAME/frontend/records.h"
#include "UI/Achievements.h"
#include "UI/DlgBonus.h"
#include "UI/DlgOptions.h"
#include "UI/Leaderboards.h"
#include "UI/Widgets.h"

namespace {

using ui::kTwoPi;

constexpr const char* kBackground = "BACKGROUND1.PNG";
constexpr const char* kOptionFont = "TITLE.FNT";
constexpr float kTitleY = 100.0f;
constexpr float kTitleTurnDivisor = 6.0f;
constexpr int kPitchRows = 720;
constexpr int kRowsAround = 3;

constexpr double kSwayDepth = 0.1;
constexpr float kThinLimit = 0.5f;

// The handler's codes.
constexpr s32 kClosedCode = 0;
constexpr s32 kRecordsCode = 8;

constexpr u32 kColours[6] = {0xFFFF6060u, 0xFFFFFF60u, 0xFF6060FFu, 0xFF60FF60u, 0xFF60FFFFu, 0xFFFF60FFu};

constexpr const char* kHintPicture = "button_b.png";
constexpr double kNarrowHintX = 860.0;
constexpr double kHintAspect = 1.5;
constexpr double kHintShift = -150.0;

struct OptionLabel {
  s32 id;
  u32 label;
};
constexpr OptionLabel kLabels[] = {
    {GenericMenu::kLeaderboards, 4}, {GenericMenu::kAchievements, 3}, {GenericMenu::kOptions, 5},
    {GenericMenu::kRecords, 179},    {GenericMenu::kBonus, 6},        {GenericMenu::kReset, 9},
};

// An id outside the table has an empty label.
const WideChar* LabelOf(s32 id) {
  for (const OptionLabel& l : kLabels)
    if (l.id == id) return MenuString(l.label);
  return nullptr;
}

u32 ColourOf(s32 id) { return kColours[((id % 6) + 6) % 6]; }

}  // namespace

GenericMenuOption::GenericMenuOption(int i, XFont* font, const WideChar* text) : index(i) {
  SetImage(MakeMenuTextImage(font, text));
  x = kRightEdge;
  anchor = 7;
  rotationY = kTurn;
}

void GenericMenuOption::Update() {
  const auto* menu = dynamic_cast<const GenericMenu*>(parent);
  const s32 count = menu ? menu->optionCount : 1;
  if (firstUpdate) {
    squeeze = 1.0f;
    const bool end = count >= 2 && (index == 0 || index == count - 1);
    const float limit = end ? kEndWidthLimit : kWidthLimit;
    const float w = Image() ? static_cast<float>(Image()->width) : 0.0f;
    if (w > limit) squeeze = limit / w;
  }
  RenderElement::Update();
  PopInScale(false);
  const double t = timer;
  // From 1 s on the pop-in no longer sets the scale, so x is set afresh before the squeeze multiplies it.
  if (t >= 1.0) {
    const bool selected = menu && menu->selected == index;
    scaleX = selected ? static_cast<float>(1.0 + kSwayDepth * std::sin(kTwoPi * t)) : 1.0f;
  }
  scaleX *= squeeze;
  if (squeeze < kThinLimit) scaleY = squeeze + 0.5f;
}

GenericMenu::GenericMenu(const WideChar* title, s32 count, const s32* ids, const OverlayHandler* h) : Overlay(true) {
  if (h) handler = std::make_unique<OverlayHandler>(*h);
  if (count > 0 && ids) optionIds.assign(ids, ids + count);
  optionCount = static_cast<s32>(optionIds.size());

  SetImage(LoadImageTexture(kBackground));
  x = 0.0f;
  y = 0.0f;
  anchor = 0;
  AddChild(new Title(title, true, kTitleY, kTitleTurnDivisor));
  AddChild(new StatusBar(true, true));

  const int pitch = kPitchRows / (optionCount + kRowsAround);
  XFont font(kOptionFont);
  for (s32 i = 0; i < optionCount; ++i) {
    const s32 id = optionIds[static_cast<size_t>(i)];
    auto* option = new GenericMenuOption(i, &font, LabelOf(id));
    option->y = static_cast<float>(2 * pitch + i * pitch);
    option->colour = ColourOf(id);
    options.push_back(option);
    AddChild(option);
  }
  paused = 1;
}

void GenericMenu::CloseMenu() {
  if (handler) {
    const OverlayHandler h = *handler;
    handler.reset();
    CallOverlayHandler(h, kClosedCode, 0);
  }
  if (closed) return;
  closed = 1;
  PopOverlay();
}

void GenericMenu::Update() {
  Overlay::Update();
  if (closed) return;
  // The menu closes at most once: after a push in this update the records' word waits for the menu's next
  // update, as closing now would take off the screen just pushed.
  bool acted = false;
  if (MenuPressed(InputDevices::kBack)) {
    CloseMenu();
    MenuPlayBack();
    acted = true;
  } else {
    if (MenuDirectionPressed(kMenuUp) && selected > 0) {
      --selected;
      MenuPlayCursor();
    }
    if (MenuDirectionPressed(kMenuDown) && selected < optionCount - 1) {
      ++selected;
      MenuPlayCursor();
    }
    if ((MenuPressed(InputDevices::kConfirm) || MenuPressed(InputDevices::kStart)) && optionCount > 0) {
      MenuPlayConfirm();
      acted = RunOption(optionIds[static_cast<size_t>(selected)]);
    }
  }
  if (!recordsClosed) return;
  if (closed) {
    // Closed by back or a reset in this update: the word is used up without a second close, so no later
    // menu meets it still set.
    recordsClosed = 0;
  } else if (!acted) {
    recordsClosed = 0;
    CloseMenu();
  }
}

bool GenericMenu::RunOption(s32 id) {
  switch (id) {
    case kLeaderboards: PushOverlay(new Leaderboards, true); return true;
    case kAchievements: PushOverlay(new Achievements, true); return true;
    case kOptions: PushOverlay(new DlgOptions(DlgBaseParams()), true); return true;
    case kRecords: PushOverlay(new ScoreOverlay(handler.get()), true); return true;
    case kBonus: PushOverlay(new DlgBonus(DlgBaseParams()), true); return true;
    case kReset:
      CloseMenu();
      flowRequestReset();
      return true;
    default: return false;
  }
}

ScoreOverlay::ScoreOverlay(const OverlayHandler* handler) : Overlay(true), hasHandler(handler ? 1 : 0) {
  if (RenderElement* hint = MakePictureElement(kHintPicture)) {
    hint->aspectCorrected = 1;
    hint->anchor = 0;
    hint->y = kHintY;
    CVideo* video = GetVideo();
    if (video->IsWideScreen()) {
      hint->x = kWideHintX;
    } else {
      const double aspect =
          video->Height() > 0 ? static_cast<double>(video->Width()) / video->Height() : video->GetAspect();
      hint->x = static_cast<float>(kNarrowHintX - std::trunc((kHintAspect - aspect) * kHintShift));
    }
    AddChild(hint);
  }
  if (handler) CallOverlayHandler(*handler, kRecordsCode, 0);
}

void ScoreOverlay::Update() {
  Overlay::Update();
  // Without records the overlay leaves at once, but only once it is the top of the stack: popping from the
  // constructor would take off the menu that is about to push it.
  if (!hasHandler) {
    PopOverlay();
    return;
  }
  if (recordsClosed) {
    PopOverlay();
    GetVideo()->SetBackground(nullptr);
  }
}

void OpenGenericMenu(const OverlayHandler& handler, const WideChar* title, const s32* optionIds, int count) {
  PushOverlay(new GenericMenu(title, count, optionIds, handler.callback ? &handler : nullptr), true);
}
