/*
 * Builds the pause menu's column from one of three entry lists and turns pad input into actions on
 * the chosen entry. Row numbers and entry ids are separate: options and optionIds run in parallel,
 * and current indexes both. Entries that open another menu push it over this one, while the
 * quitting entries first open a question box whose answer comes back through OnNotify. The game
 * learns of the outcome through the handler, and the map overlay reports its opening and closing
 * the same way.
 */
#include "UI/PauseMenu.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/xfont.h"
#include "UI/Achievements.h"
#include "UI/DlgOptions.h"
#include "UI/Leaderboards.h"
#include "UI/MsgBox.h"
#include "UI/Widgets.h"

namespace {

constexpr const char* kMenuFont = "PAUSEMENU.FNT";
constexpr float kOptionX = 900.0f;
constexpr float kFirstRowY = 200.0f;
constexpr float kRowStep = 50.0f;
constexpr u32 kYellow = 0xFFFFFF00u;

// The highlight's and the map title's pulse: 1.2 + 0.2 sin(8 t).
constexpr double kPulseBase = 1.2;
constexpr double kPulseDepth = 0.2;
constexpr double kPulseRate = 8.0;

constexpr u32 kMapTitleId = 12;
constexpr float kMapTitleX = 350.0f;
constexpr float kMapTitleY = 550.0f;

constexpr u32 kQuitQuestionId = 177;
constexpr u32 kJapaneseQuitStageId = 125;
constexpr u32 kJapaneseQuitStageSecondId = 126;
constexpr u32 kYesId = 124;
constexpr u32 kNoId = 123;

struct OptionLabel {
  s32 id;
  u32 label;
};
constexpr OptionLabel kLabels[] = {
    {PauseMenu::kResume, 10},          {PauseMenu::kMap, 11},        {PauseMenu::kAchievements, 3},
    {PauseMenu::kLeaderboards, 4},     {PauseMenu::kOptions, 5},     {PauseMenu::kQuitStage, 9},
    {PauseMenu::kQuitStageOther, 189}, {PauseMenu::kQuitProgram, 8},
};

// Entry ids in row order. The ids have gaps, so a row is not an id: row 5 of kStageList is id 7,
// kQuitStageOther.
constexpr s32 kStageList[] = {0, 1, 2, 3, 4, 7, 8};
constexpr s32 kNoMapList[] = {0, 2, 3, 4, 6, 8};
constexpr s32 kVariantList[] = {0, 1, 2, 3, 4, 6, 8};
// The constructor copies a list into the fixed arrays without a bounds check, so a longer list has
// to be stopped here.
static_assert(std::size(kStageList) <= PauseMenu::kMaxOptions && std::size(kNoMapList) <= PauseMenu::kMaxOptions &&
              std::size(kVariantList) <= PauseMenu::kMaxOptions);

// An id without a row in kLabels gets string 0, which is a real text, so a new entry needs its
// label added there as well.
u32 LabelOf(s32 id) {
  for (const OptionLabel& l : kLabels)
    if (l.id == id) return l.label;
  return 0;
}

float Pulse(double t) { return static_cast<float>(kPulseBase + kPulseDepth * std::sin(kPulseRate * t)); }

}  // namespace

PauseMenuOption::PauseMenuOption(XFont* font, const WideChar* text, int r) : row(r) {
  SetImage(MakeMenuTextImage(font, text));
  x = kOptionX;
  y = kFirstRowY + kRowStep * static_cast<float>(row);
  anchor = 4;
  colour = kYellow;
  // Only the width is squeezed: a label 500 wide gets 400 / 500 = 0.8.
  const float w = Image() ? static_cast<float>(Image()->width) : 0.0f;
  if (w > kMaxWidth) squeeze = kMaxWidth / w;
}

void PauseMenuOption::Update() {
  RenderElement::Update();
  // Both scales restart from 1 each frame, otherwise the squeeze would multiply onto the last
  // frame's value. It is applied after the pulse, so a highlighted label can still swell past
  // kMaxWidth.
  scaleX = 1.0f;
  scaleY = 1.0f;
  if (highlighted) {
    scaleX = Pulse(timer);
    scaleY = scaleX;
  }
  scaleX *= squeeze;
}

PauseMenu::PauseMenu(const OverlayHandler& h, bool noMap, bool variant)
    : Overlay(false), handler(h), font(std::make_unique<XFont>(kMenuFont)) {
  AddChild(new StatusBar(true, true));
  const s32* list = kStageList;
  int count = static_cast<int>(std::size(kStageList));
  // noMap wins when both flags are set.
  if (noMap) {
    list = kNoMapList;
    count = static_cast<int>(std::size(kNoMapList));
  } else if (variant) {
    list = kVariantList;
    count = static_cast<int>(std::size(kVariantList));
  }
  for (int i = 0; i < count; ++i) {
    auto* option = new PauseMenuOption(font.get(), MenuString(LabelOf(list[i])), i);
    optionIds[i] = list[i];
    options[i] = option;
    AddChild(option);
  }
  optionCount = count;
  options[current]->highlighted = 1;
}

// Defined here because XFont is only forward declared in the header, and unique_ptr needs the
// complete type to delete it.
PauseMenu::~PauseMenu() = default;

void PauseMenu::Update() {
  Overlay::Update();
  // While the question is open the menu reads no input, so current stays on the entry that was
  // asked about.
  if (!confirmBox) {
    const s32 old = current;
    MenuMoveVertical(options, optionCount, current);
    // Running an entry may pop this menu, yet the lines below still use its options. That works
    // because Close only clears alive and leaves the deletion to the tree.
    if (MenuPressed(InputDevices::kConfirm)) {
      if (options[current]->enabled) RunOption(optionIds[current]);
    } else if (MenuPressed(InputDevices::kBack) || MenuPressed(InputDevices::kStart)) {
      Resume();
    }
    if (current != old) {
      options[old]->highlighted = 0;
      options[current]->highlighted = 1;
    }
  }
  options[current]->highlighted = 1;
}

// The menu is off the stack before the handler runs, so the game hears kResumed with the overlay
// beneath already on top.
void PauseMenu::Resume() {
  PopOverlay();
  CallOverlayHandler(handler, kResumed, 0);
}

// Cases that break opened another overlay and share the confirm sound below; those that return do
// not play it here. The opened overlay hides this menu until it is popped.
void PauseMenu::RunOption(s32 id) {
  switch (id) {
    case kResume: Resume(); return;
    case kMap: PushOverlay(new MissionMap(handler, font.get()), true); break;
    case kAchievements: PushOverlay(new Achievements, true); break;
    case kLeaderboards: PushOverlay(new Leaderboards, true); break;
    case kOptions: PushOverlay(new DlgOptions(DlgBaseParams()), true); break;
    case kQuitStage:
    case kQuitStageOther:
    case kQuitProgram: Ask(id); return;
    default: return;
  }
  MenuPlayConfirm();
}

void PauseMenu::Ask(s32 id) {
  MsgBoxParams params;
  params.message = MenuString(kQuitQuestionId);
  // Japanese asks about leaving the stage in two separately laid out messages. Quitting the
  // program uses the common question in every language.
  if (id != kQuitProgram && MenuLanguage() == kLanguageJapanese) {
    params.message = MenuString(kJapaneseQuitStageId);
    params.secondMessage = MenuString(kJapaneseQuitStageSecondId);
  }
  params.firstAnswer = MenuString(kYesId);
  params.firstPicture = 0;
  params.secondAnswer = MenuString(kNoId);
  params.secondPicture = 1;
  // Preselects the second answer, no, so that confirming without moving does not quit.
  params.initialAnswer = 1;
  confirmBox = new MsgBox(params);
  AddChild(confirmBox);
}

void PauseMenu::OnNotify(RenderElement* sender, int answer) {
  if (!confirmBox || sender != confirmBox) return;
  // Forgetting the box is what gives the menu its input back, whichever answer came.
  confirmBox = nullptr;
  if (answer != 0) return;
  const s32 id = optionIds[current];
  if (id == kQuitProgram) {
    // The menu stays on the stack here and its handler is not called.
    RequestQuit();
  } else if (id == kQuitStage || id == kQuitStageOther) {
    PopOverlay();
    CallOverlayHandler(handler, kQuitTheStage, 0);
  }
}

MissionMap::MissionMap(const OverlayHandler& h, XFont* font) : Overlay(true), handler(h) {
  // The value word carries the overlay's address (the program is 32-bit).
  CallOverlayHandler(handler, PauseMenu::kMapShown, static_cast<s32>(reinterpret_cast<uintptr_t>(this)));
  // A font loaded here is freed when the constructor returns, so the title image has to be made
  // before then.
  std::unique_ptr<XFont> own;
  if (!font) {
    own = std::make_unique<XFont>(kMenuFont);
    font = own.get();
  }
  SetImage(MakeMenuTextImage(font, MenuString(kMapTitleId)));
  x = kMapTitleX;
  y = kMapTitleY;
  anchor = 4;
  colour = kYellow;
}

void MissionMap::Update() {
  Overlay::Update();
  if (MenuPressed(InputDevices::kConfirm) || MenuPressed(InputDevices::kBack)) {
    // Unlike Resume, the handler is told first: the game hears that the map is closed before the
    // pop shows the pause menu again.
    CallOverlayHandler(handler, PauseMenu::kMapClosed, 0);
    PopOverlay();
    MenuPlayBack();
  }
  scaleX = Pulse(timer);
  scaleY = scaleX;
}

void OpenPauseMenu(const OverlayHandler& handler, bool noMap, bool variant) {
  PushOverlay(new PauseMenu(handler, noMap, variant), true);
}
