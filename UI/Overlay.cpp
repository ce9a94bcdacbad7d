/*
 * Keeps the open menus in a stack of plain pointers and adds each pushed one to the video object's
 * tree as well. Showing, hiding and closing a full-rate menu also switches the video's 30 fps
 * mode, so the order of those calls decides which rate remains. A popped menu's result travels to
 * the one beneath it. The small functions after the stack give menus a common route to pad input,
 * sounds, strings and text images.
 */
#include "UI/Overlay.h"

#include <algorithm>

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/text_image.h"
#include "FRAMEWORK/video.h"

namespace {

std::vector<Overlay*> g_stack;

using ui::kScreenHeight;
using ui::kScreenWidth;
constexpr u32 kAchievementsTitleId = 3;
const WideChar kGermanAchievementsTitle[] = u"ERRUNGENSCHAFTEN";

void SetThirtyFps(bool on) { GetVideo()->SetThirtyFpsMode(on); }

}  // namespace

Overlay::Overlay(bool isFullRate) : fullRate(isFullRate ? 1 : 0) {}

Overlay::~Overlay() {
  // Overlays are normally off the stack before their owner deletes them; one deleted with the root's
  // children (or the video object) must not stay behind as a dangling entry.
  g_stack.erase(std::remove(g_stack.begin(), g_stack.end(), this), g_stack.end());
}

void Overlay::Close() {
  alive = 0;
  if (fullRate) SetThirtyFps(true);
}

void Overlay::Show() {
  visible = 1;
  if (fullRate) SetThirtyFps(false);
}

void Overlay::Hide() {
  visible = 0;
  if (fullRate) SetThirtyFps(true);
}

void PushOverlay(Overlay* overlay, bool hidePrevious) {
  if (!overlay) return;
  // The old top hides before the new one shows. Between two full-rate overlays Hide turns 30 fps
  // mode on and the following Show turns it off; in the other order the new menu would be left at
  // 30.
  if (!g_stack.empty() && hidePrevious) g_stack.back()->Hide();
  overlay->Show();
  g_stack.push_back(overlay);
  GetVideo()->AddOverlay(overlay);
}

void PopOverlay() {
  if (g_stack.empty()) return;
  Overlay* top = g_stack.back();
  g_stack.pop_back();
  const s32 result = top->result;
  // Closing comes before the Show below, so a hidden full-rate overlay that returns has the last
  // word on the frame rate. Its result is set before Show too, so an override of Show can already
  // read it.
  top->Close();
  if (g_stack.empty()) return;
  Overlay* next = g_stack.back();
  next->result = result;
  if (!next->visible) next->Show();
}

// Closes from the top down without showing the overlays in between or handing results on.
void ClearOverlays() {
  while (!g_stack.empty()) {
    Overlay* top = g_stack.back();
    g_stack.pop_back();
    top->Close();
  }
}

const std::vector<Overlay*>& OverlayStack() { return g_stack; }

Overlay* TopOverlay() { return g_stack.empty() ? nullptr : g_stack.back(); }

Fader::Fader(float time, bool in, u32 c, s32 value) : fadeTime(time), fadeIn(in ? 1 : 0), notifyValue(value) {
  x = 0.0f;
  y = 0.0f;
  width = kScreenWidth;
  height = kScreenHeight;
  anchor = 0;
  colour = c;
}

// Only the top byte of the colour changes. A fade in of 0.5 s at 0.125 s has k = 0.25, level
// 191.25 and so alpha 191.
void Fader::Update() {
  RenderElement::Update();
  const double t = timer;
  if (t <= fadeTime) {
    // A fade of no length is at its end from the start.
    double k = fadeTime > 0.0f ? t / fadeTime : 1.0;
    k = std::clamp(k, 0.0, 1.0);
    const double level = fadeIn ? 255.0 * (1.0 - k) : 255.0 * k;
    colour = (colour & 0x00FFFFFFu) | (static_cast<u32>(level) << 24);
    return;
  }
  if (parent) parent->OnNotify(this, notifyValue);
}

void CallOverlayHandler(const OverlayHandler& handler, s32 code, s32 value) {
  if (handler.callback) handler.callback(handler.userData, code, value);
}

bool MenuPressed(int input) { return InputDevices::WasPressed(kMenuAnyPad, input); }

bool MenuDirectionPressed(int direction) { return InputDevices::WasDirectionPressed(kMenuAnyPad, direction); }

void MenuPlayCursor() { AudioPlayback::MidPlayCursor(); }
void MenuPlayConfirm() { AudioPlayback::MidPlayConfirm(); }
void MenuPlayBack() { AudioPlayback::MidPlayBack(); }

int MenuLanguage() { return GetApplication()->Language(); }

const WideChar* MenuString(u32 id) {
  if (id == kAchievementsTitleId && MenuLanguage() == kLanguageGerman) return kGermanAchievementsTitle;
  return GetApplication()->GetString(id);
}

ImageTexture* MakeMenuTextImage(XFont* font, const WideChar* text) {
  return MakeWideTextImage(font, text ? text : u"", 0);
}

RenderElement* MakePictureElement(const char* name) {
  // Loading first means a failed load leaves no element behind to delete.
  ImageTexture* image = LoadImageTexture(name);
  if (!image) return nullptr;
  auto* e = new RenderElement;
  e->SetImage(image);
  return e;
}

RenderElement* MakeTextElement(XFont* font, const WideChar* text) {
  auto* e = new RenderElement;
  e->SetImage(MakeMenuTextImage(font, text));
  return e;
}
