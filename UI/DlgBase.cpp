/*
 * Steps dialogs through their life and gives them buttons. DlgBase::Update waits on fadeFinished,
 * which OnNotify sets: after the opening fade it empties the dialog and calls init, after the
 * closing fade OnClosing, and after the reveal PopOverlay. Subclasses act on input only while the
 * state is kActive and leave through StartClose, except for the game-over choice, which clears the
 * overlay stack. Buttons are children of the dialog as well as entries in its list, so wherever
 * the children are deleted the list is cleared too. Fonts and pictures are owned unless they came
 * with the params.
 */
#include "UI/DlgBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/images.h"
#include "FRAMEWORK/video.h"
#include "FRAMEWORK/xfont.h"

namespace {

using ui::kTwoPi;
constexpr int kButtonRoom = 10;
constexpr float kDimmed = 0.5f;
constexpr double kBlendRate = 5.0 / 3.0;  // the dimmed half of the alpha over the blend time
constexpr double kPulseScale = 1.2;
constexpr double kPulseSize = 0.05;
constexpr u32 kStateTextColour = 0xFFFFFFFFu;

using ui::kScreenCentreX;
using ui::kScreenCentreY;
using ui::kScreenHeight;
using ui::kScreenWidth;

// The pointer relay's arrows: invisible squares at the screen's left and right edges (our own layout).
constexpr float kArrowSize = 100.0f;
constexpr float kArrowInset = 60.0f;

// The question: two panels around the texts, the answers below the centre.
constexpr u32 kOuterPanelColour = 0xFF404040u;
constexpr u32 kInnerPanelColour = 0xFF202020u;
constexpr float kOuterPanelMargin = 86.0f;
constexpr float kInnerPanelMargin = 80.0f;
constexpr float kAnswerOffsetX = 60.0f;
constexpr float kAnswerOffsetY = 55.0f;
constexpr u32 kYesId = 124;
constexpr u32 kNoId = 123;

constexpr float kGameOverButtonWidth = 300.0f;
constexpr float kGameOverButtonHeight = 100.0f;
constexpr float kGameOverButtonY = 525.0f;
constexpr float kGameOverButtonX[2] = {422.0f, 844.0f};
constexpr s32 kGameOverCodes[2] = {0, 4};

}  // namespace

DlgBase::DlgBase(const DlgBaseParams& p)
    : Overlay(true),
      paramsFont(p.font),
      paramsImage(p.image),
      fadeTime(p.fadeTime),
      handler(p.handler),
      covered(p.covered),
      params(p) {
  x = p.x;
  y = p.y;
  buttons.reserve(kButtonRoom);
  AddChild(new Fader(fadeTime, false, kDialogFadeColour, 0));
  // The link runs both ways, so whichever dialog goes first can cut it. In kCovered the dialog
  // beneath falls into the default case of Update, so it neither builds nor closes, yet it stays
  // visible until init hides it.
  if (covered) {
    covered->state = kCovered;
    covered->cover = this;
  }
}

DlgBase::~DlgBase() {
  buttons.clear();
  if (font != paramsFont) delete font;
  font = nullptr;
  // The params image belongs to the caller.
  if (image == paramsImage) image = nullptr;
  // The dialog beneath turns active only here, so during the reveal it is visible but takes no
  // input.
  if (covered) {
    covered->state = kActive;
    if (covered->cover == this) covered->cover = nullptr;
    covered = nullptr;
  }
  if (cover) {
    // Going before the dialog over this one: it must not reach back here, nor keep showing the picture
    // it borrowed from this dialog, which goes with it.
    if (cover->covered == this) cover->covered = nullptr;
    if (image && cover->paramsImage == image) {
      if (cover->image == image) cover->image = nullptr;
      cover->paramsImage = nullptr;
    }
    cover = nullptr;
  }
}

void DlgBase::Update() {
  Overlay::Update();
  switch (state) {
    case kOpening:
      if (!fadeFinished) break;
      DeleteChildren();
      buttons.clear();
      init();
      // Cleared after init, so that kClosing later waits for the notice of its own fade.
      fadeFinished = 0;
      break;
    case kBuilt: state = kActive; break;
    case kActive:
      // Repeated on each active pass; SetHighlight returns early when nothing changes, so the
      // blend and the pulse are not restarted.
      if (BtnBase* b = CurrentButton()) b->SetHighlight(true);
      break;
    case kClosing:
      if (fadeFinished) OnClosing();
      break;
    case kRevealing:
      if (!fadeFinished) break;
      PopOverlay();
      fadeFinished = 0;
      break;
    default: break;
  }
}

void DlgBase::OnNotify(RenderElement*, int) { fadeFinished = 1; }

void DlgBase::init() {
  state = kBuilt;
  if (paramsFont) SetFont(paramsFont);
  if (paramsImage) SetPicture(paramsImage);
  if (covered) covered->visible = 0;
  // The time spent building the content must not run its animations on.
  paused = 1;
}

// The content goes while the screen is black, and the closing fader with it. fadeFinished is
// cleared after the new fader is added, so kRevealing waits for that one; the dialog beneath is
// made visible in time to appear through the reveal.
void DlgBase::OnClosing() {
  DeleteChildren();
  buttons.clear();
  SetPicture(nullptr);
  colour = 0;
  state = kRevealing;
  AddChild(new Fader(fadeTime, true, kDialogFadeColour, 0));
  fadeFinished = 0;
  if (covered) covered->visible = 1;
}

void DlgBase::StartClose() {
  state = kClosing;
  AddChild(new Fader(fadeTime, false, kDialogFadeColour, 0));
}

void DlgBase::SetFont(XFont* newFont) {
  if (newFont == font) return;
  if (font != paramsFont) delete font;
  font = newFont;
}

void DlgBase::SetPicture(ImageTexture* picture) {
  if (picture == image) return;
  if (image != paramsImage) DeleteImageTexture(image);
  image = nullptr;
  SetImage(picture);
}

void DlgBase::AddButton(BtnBase* button) {
  if (!button) return;
  buttons.push_back(button);
  AddChild(button);
}

BtnBase* DlgBase::CurrentButton() const {
  if (current < 0 || static_cast<size_t>(current) >= buttons.size()) return nullptr;
  return buttons[static_cast<size_t>(current)];
}

void DlgBase::SelectButton(s32 index) {
  if (index == current || index < 0 || static_cast<size_t>(index) >= buttons.size()) return;
  if (BtnBase* old = CurrentButton()) old->SetHighlight(false);
  current = index;
  buttons[static_cast<size_t>(current)]->SetHighlight(true);
}

bool DlgBase::MoveWithUpDown() {
  const s32 n = static_cast<s32>(buttons.size());
  if (n == 0) return false;
  // Adding n before the step up keeps the remainder from going negative: with three buttons, up
  // from 0 gives (0 + 3 - 1) % 3 = 2, and down from 2 gives 0. Both keys in one frame cancel out,
  // and the result is false although the sounds played.
  s32 next = current;
  if (MenuDirectionPressed(kMenuDown)) {
    next = (next + 1) % n;
    MenuPlayCursor();
  }
  if (MenuDirectionPressed(kMenuUp)) {
    next = (next + n - 1) % n;
    MenuPlayCursor();
  }
  if (next == current) return false;
  SelectButton(next);
  return true;
}

BtnBase::BtnBase(const BtnParams& p) : value(p.value), pulse(p.pulse) {
  width = static_cast<float>(p.width);
  height = static_cast<float>(p.height);
  colour = p.colour;
  x = static_cast<float>(p.x);
  y = static_cast<float>(p.y);
  anchor = 4;

  if (ImageTexture* img = p.imageName ? LoadImageTexture(p.imageName) : nullptr) {
    const float pw = static_cast<float>(img->width);
    const float ph = static_cast<float>(img->height);
    if (width == 0.0f) width = pw * p.imageScale;
    if (height == 0.0f) height = ph * p.imageScale;
    picture = new RenderElement;
    picture->SetImage(img);
    picture->anchor = 4;
    float sx = pw > 0.0f ? width / pw : 1.0f;
    float sy = ph > 0.0f ? height / ph : 1.0f;
    // The smaller factor fits the whole picture inside the button: 200 by 100 in a button of 100
    // by 100 gives 0.5 and 1, so both become 0.5 and it shows as 100 by 50.
    if (!p.stretch) sx = sy = std::min(sx, sy);
    picture->scaleX = sx;
    picture->scaleY = sy;
    AddChild(picture);
  }

  if (p.text) {
    label = MakeTextElement(p.font, p.text);
    label->anchor = 4;
    label->colour = p.textColour;
    const float textWidth = label->width;
    const float textHeight = label->height;
    // Offsets are from the button's centre: a height of 40 and a text of 20 give -30 above and 30
    // below. This uses the height before the text fills it in, so with neither a height nor a
    // picture the text above sits at -10.
    switch (p.textPlacement) {
      case kTextAbove: label->y = (-height - textHeight) / 2.0f; break;
      case kTextBelow: label->y = (textHeight + height) / 2.0f; break;
      default: label->y = 0.0f; break;
    }
    if (width == 0.0f) width = textWidth;
    if (height == 0.0f) height = textHeight;
    AddChild(label);
  }
}

void BtnBase::Update() {
  RenderElement::Update();
  const double t = timer;
  double a = highlighted ? 1.0 : kDimmed;
  if (transition) {
    // At 0.15 s a newly highlighted button is at 0.5 + 0.15 * 5/3 = 0.75, and so is one losing its
    // highlight, at 1 - 0.25; both reach their end value at 0.3 s.
    if (t < kBlendTime)
      a = highlighted ? kDimmed + t * kBlendRate : 1.0 - t * kBlendRate;
    else
      transition = 0;
  }
  alpha = static_cast<float>(a);
  float s = 1.0f;
  if (highlighted && pulse) s = static_cast<float>(kPulseScale + kPulseSize * std::sin(kTwoPi * t));
  scaleX = s;
  scaleY = s;
}

s32 BtnBase::GetValue() const { return value; }

void BtnBase::SetHighlight(bool on) {
  const u8 want = on ? 1 : 0;
  if (want == highlighted) return;
  transition = 1;
  highlighted = want;
  timer = 0.0;
}

void BtnBase::Activate() {}

void BtnBase::SetPosition(s32 px, s32 py) {
  x = static_cast<float>(px);
  y = static_cast<float>(py);
}

s32 BtnBase::GetState() const { return 0; }

bool BtnBase::IsHighlighted() const { return highlighted != 0; }

BtnSwitch::BtnSwitch(const SwitchParams& p) : BtnBase(p) {
  // Only 0 and 1 name a state text; anything else starts off.
  state = p.initialState == 1 ? 1 : 0;
  const WideChar* texts[2] = {p.offText ? p.offText : u"", p.onText};
  for (int i = 0; i < 2; ++i) {
    // Without an on text its element stays null, which is what later keeps Activate from turning
    // the switch on; a missing off text becomes an empty one instead, so the switch can still be
    // turned off.
    if (!texts[i]) continue;
    RenderElement* e = MakeTextElement(p.font, texts[i]);
    e->visible = 0;
    e->x = static_cast<float>(p.textOffsetX);
    e->colour = kStateTextColour;
    e->anchor = 4;
    stateText[i] = e;
    AddChild(e);
  }
  if (stateText[state]) stateText[state]->visible = 1;
}

void BtnSwitch::Activate() {
  if (stateText[state]) stateText[state]->visible = 0;
  const s32 other = 1 - state;
  if (stateText[other]) state = other;
  if (stateText[state]) stateText[state]->visible = 1;
}

s32 BtnSwitch::GetState() const { return state; }

// The button's position counts from its parent, and only that one level is added. The area follows
// the current scale, so a button 100 wide at scale 1.2 catches points from 60 left of its centre
// up to, but not including, 60 right of it.
bool ButtonContains(const BtnBase& b, float px, float py) {
  const float ox = b.Parent() ? b.Parent()->x : 0.0f;
  const float oy = b.Parent() ? b.Parent()->y : 0.0f;
  const float w = b.width * std::fabs(b.scaleX), h = b.height * std::fabs(b.scaleY);
  const float cx = ox + b.x, cy = oy + b.y;
  return px >= cx - w / 2 && px < cx + w / 2 && py >= cy - h / 2 && py < cy + h / 2;
}

DlgJapInstructions::DlgJapInstructions(const DlgBaseParams& p) : DlgBase(p) {}

void DlgJapInstructions::PageName(int n, bool wideScreen, char* out, size_t size) {
  std::snprintf(out, size, wideScreen ? "JAP_INSTRUCTIONS/HD/Zub-%d.png" : "JAP_INSTRUCTIONS/SD/Zub-%d.png", n);
}

void DlgJapInstructions::init() {
  DlgBase::init();
  ShowPage(1);
}

void DlgJapInstructions::ShowPage(int n) {
  n = std::clamp(n, 1, kPageCount);
  char name[64];
  PageName(n, GetVideo()->IsWideScreen(), name, sizeof name);
  ImageTexture* img = LoadImageTexture(name);
  if (!pageElement) {
    pageElement = new RenderElement;
    pageElement->x = kScreenCentreX;
    pageElement->y = kScreenCentreY;
    pageElement->anchor = 4;
    AddChild(pageElement);
  }
  pageElement->SetImage(img);
  // A page that does not load leaves the screen empty rather than showing a white square.
  pageElement->visible = img ? 1 : 0;
  // Each axis is scaled on its own, so the picture fills the screen whatever its aspect; a size of
  // 0 is skipped to avoid dividing by it.
  if (img && img->width > 0 && img->height > 0) {
    pageElement->scaleX = kScreenWidth / static_cast<float>(img->width);
    pageElement->scaleY = kScreenHeight / static_cast<float>(img->height);
  }
  page = n;
}

void DlgJapInstructions::OnClosing() {
  // The base call deletes the children, this element among them, so the pointer is dropped first.
  pageElement = nullptr;
  DlgBase::OnClosing();
}

void DlgJapInstructions::Update() {
  if (state == kActive) {
    if (MenuDirectionPressed(kMenuRight) && page < kPageCount) {
      ShowPage(page + 1);
      MenuPlayCursor();
    }
    if (MenuDirectionPressed(kMenuLeft) && page > 1) {
      ShowPage(page - 1);
      MenuPlayCursor();
    }
    if (MenuPressed(InputDevices::kConfirm) || MenuPressed(InputDevices::kBack)) {
      StartClose();
      MenuPlayBack();
    }
  }
  DlgBase::Update();
}

DlgTouchNotify::DlgTouchNotify(const DlgBaseParams& p) : DlgBase(p) {}

s32 DlgTouchNotify::PackPointer(float px, float py) {
  // Going through s16 and u16 keeps a negative value within its 16 bits: x = -1 becomes 0xFFFF and
  // leaves y alone. The clamp keeps the conversion in range, and fractions are cut toward zero.
  // The point 100, 200 packs to 200 * 65536 + 100 = 13107300.
  auto whole = [](float v) {
    return static_cast<u32>(static_cast<u16>(static_cast<s16>(std::clamp(v, -32768.0f, 32767.0f))));
  };
  return static_cast<s32>(whole(px) | whole(py) << 16);
}

void DlgTouchNotify::init() {
  DlgBase::init();
  BuildButtons();
}

void DlgTouchNotify::BuildButtons() {
  const s32 values[2] = {kLeftArrow, kRightArrow};
  const float xs[2] = {kArrowInset, kScreenWidth - kArrowInset};
  for (int i = 0; i < 2; ++i) {
    BtnParams p;
    p.value = values[i];
    p.x = static_cast<s32>(xs[i]);
    p.y = static_cast<s32>(kScreenCentreY);
    p.width = static_cast<s32>(kArrowSize);
    p.height = static_cast<s32>(kArrowSize);
    // Without the pulse the scale stays 1, so the area keeps its size: the left arrow covers x
    // from 10 up to 110.
    p.pulse = 0;
    AddButton(new BtnBase(p));
  }
  if (BtnBase* b = CurrentButton()) b->SetHighlight(true);
}

void DlgTouchNotify::Update() {
  if (state == kActive && MenuPressed(InputDevices::kBack)) {
    StartClose();
    MenuPlayBack();
  }
  DlgBase::Update();
}

void DlgTouchNotify::OnPointerDown(RenderElement*, int, float px, float py) {
  if (state == kActive) CallOverlayHandler(handler, kPointerDown, PackPointer(px, py));
}

void DlgTouchNotify::OnPointerMove(RenderElement*, int, float px, float py) {
  if (state == kActive) CallOverlayHandler(handler, kPointerMove, PackPointer(px, py));
}

void DlgTouchNotify::OnPointerUp(RenderElement*, int, float px, float py) {
  if (state != kActive) return;
  CallOverlayHandler(handler, kPointerUp, PackPointer(px, py));
  for (BtnBase* b : buttons)
    if (ButtonContains(*b, px, py)) CallOverlayHandler(handler, b->GetValue(), 0);
}

// The texts are copied because init reads them only after the opening fade, when the caller's
// strings may be gone; null becomes empty.
DlgYesNo::DlgYesNo(const DlgBaseParams& p, const WideChar* title, const WideChar* message)
    : DlgBase(p), titleText(title ? title : u""), messageText(message ? message : u"") {}

void DlgYesNo::init() {
  DlgBase::init();
  // Made only when the params brought no font; this one is owned, and the answers borrow it in
  // BuildButtons.
  if (!font) SetFont(new XFont("PAUSEMENU.FNT"));
  RenderElement* title = MakeTextElement(font, titleText.c_str());
  RenderElement* message = MakeTextElement(font, messageText.c_str());
  const float textWidth = std::max(title->width, message->width);
  const float textHeight = title->height + message->height;
  auto panel = [&](u32 c, float margin) {
    auto* e = new RenderElement;
    e->x = kScreenCentreX;
    e->y = kScreenCentreY;
    e->anchor = 4;
    e->width = textWidth + margin;
    e->height = textHeight + margin;
    e->colour = c;
    AddChild(e);
  };
  // With texts 200 wide and 50 high together the outer panel is 286 by 136 and the inner one 280
  // by 130, which leaves a rim of 3 on each side.
  panel(kOuterPanelColour, kOuterPanelMargin);
  panel(kInnerPanelColour, kInnerPanelMargin);
  // The title above the message, the pair centred on the panels.
  for (RenderElement* e : {title, message}) {
    e->anchor = 4;
    e->x = kScreenCentreX;
  }
  // For a title 30 high and a message 20 high the title's centre lies 10 above the screen's centre
  // and the message's 15 below it, so the pair spans 25 either way.
  title->y = kScreenCentreY - textHeight / 2 + title->height / 2;
  message->y = title->y + title->height / 2 + message->height / 2;
  AddChild(title);
  AddChild(message);
  BuildButtons();
}

void DlgYesNo::BuildButtons() {
  const u32 ids[2] = {kYesId, kNoId};
  for (int i = 0; i < 2; ++i) {
    BtnParams p;
    p.value = i;
    p.x = static_cast<s32>(kScreenCentreX + (i == 0 ? -kAnswerOffsetX : kAnswerOffsetX));
    p.y = static_cast<s32>(kScreenCentreY + kAnswerOffsetY);
    p.text = MenuString(ids[i]);
    p.font = font;
    AddButton(new BtnBase(p));
  }
  if (BtnBase* b = CurrentButton()) b->SetHighlight(true);
}

void DlgYesNo::Update() {
  if (state == kActive) {
    const s32 n = static_cast<s32>(buttons.size());
    s32 next = current;
    if (n > 0 && MenuDirectionPressed(kMenuLeft)) {
      next = (next + n - 1) % n;
      MenuPlayCursor();
    }
    if (n > 0 && MenuDirectionPressed(kMenuRight)) {
      next = (next + 1) % n;
      MenuPlayCursor();
    }
    // Moving comes before the confirm test, so a direction and confirm in one frame choose the
    // newly selected answer. Confirm wins over back, and back leaves result as it was.
    SelectButton(next);
    if (MenuPressed(InputDevices::kConfirm)) {
      OnSelect();
    } else if (MenuPressed(InputDevices::kBack)) {
      StartClose();
      MenuPlayBack();
    }
  }
  DlgBase::Update();
}

void DlgYesNo::OnSelect() {
  BtnBase* b = CurrentButton();
  if (!b) return;
  result = b->GetValue();
  StartClose();
  MenuPlayConfirm();
}

GameOverMenu::GameOverMenu(const DlgBaseParams& p) : DlgBase(p) {}

void GameOverMenu::init() {
  DlgBase::init();
  BuildButtons();
}

void GameOverMenu::BuildButtons() {
  for (int i = 0; i < 2; ++i) {
    BtnParams p;
    p.value = i;
    p.x = static_cast<s32>(kGameOverButtonX[i]);
    p.y = static_cast<s32>(kGameOverButtonY);
    p.width = static_cast<s32>(kGameOverButtonWidth);
    p.height = static_cast<s32>(kGameOverButtonHeight);
    p.pulse = 0;
    AddButton(new BtnBase(p));
  }
  if (BtnBase* b = CurrentButton()) b->SetHighlight(true);
}

void GameOverMenu::OnPointerUp(RenderElement*, int, float px, float py) {
  if (state != kActive) return;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!ButtonContains(*buttons[i], px, py)) continue;
    SelectButton(static_cast<s32>(i));
    OnSelect();
    // OnSelect may have cleared the overlay stack with this dialog in it, so the loop must not
    // look at the buttons again.
    return;
  }
}

void GameOverMenu::OnSelect() {
  BtnBase* b = CurrentButton();
  if (!b || chosen) return;
  chosen = 1;
  const s32 v = b->GetValue();
  // Handler and value are read before ClearOverlays, so the call after it needs nothing from this
  // dialog. Value 0 is sent as 0 and value 1 as 4.
  const OverlayHandler h = handler;
  ClearOverlays();
  CallOverlayHandler(h, kGameOverCodes[v == 0 ? 0 : 1], 0);
}
