/*
 * Builds the loading and saving pictures and the save warning as overlays. Showing a load
 * indicator or a warning creates the element, keeps it in a file-level pointer and hands it to the
 * video object; hiding clears that pointer and closes the element or asks it to close later. A
 * destructor clears the pointer only while it still names that very object, so an older element
 * that goes late cannot make a newer one forgotten.
 */
#include "UI/LoadIndicator.h"

#include <cmath>

#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/images.h"
#include "FRAMEWORK/video.h"
#include "FRAMEWORK/xfont.h"

namespace {

using ui::kTwoPi;
constexpr double kPulseHz = 1.5;
// Listed from top to bottom: 201 is placed at y 120, 200 at 160 and 199 at 200.
constexpr u32 kWarningIds[3] = {201, 200, 199};
constexpr float kWarningFirstLine = 120.0f;
constexpr float kWarningLineStep = 40.0f;

LoadIndicator* g_loadIndicator = nullptr;
SaveIndicatorWarning* g_saveWarning = nullptr;

const char* LoadingPicture() {
  switch (MenuLanguage()) {
    case kLanguageSpanish: return "loading_ES.png";
    case kLanguageJapanese: return "loading_JP.png";
    case kLanguageFrench: return "loading_FR.png";
    case kLanguageGerman: return "loading_DE.png";
    default: return "loading_EN.png";
  }
}

const char* SavingPicture() {
  switch (MenuLanguage()) {
    case kLanguageSpanish: return "saving_ES.png";
    case kLanguageJapanese: return "saving_JP.png";
    case kLanguageFrench: return "saving_FR.png";
    case kLanguageGerman: return "saving_DE.png";
    default: return "saving_EN.png";
  }
}

// The picture's centre one picture width and height inside the lower right corner of the layout.
void PlaceInCorner(RenderElement* e, const char* picture) {
  e->SetImage(LoadImageTexture(picture));
  const ImageTexture* image = e->Image();
  // A picture that did not load counts as size zero, which puts the element exactly on the corner.
  const float w = image ? static_cast<float>(image->width) : 0.0f;
  const float h = image ? static_cast<float>(image->height) : 0.0f;
  e->x = ui::kScreenWidth - w;
  e->y = ui::kScreenHeight - h;
  e->anchor = 4;
  e->scaleX = 1.0f;
  e->scaleY = 1.0f;
  e->colour = 0xFFFFFFFFu;
}

// Sine and cosine are a quarter cycle apart, so the picture widens while it flattens. At timer 0
// the scales are 1.0 and 1.2; both stay within 0.8 to 1.2, and a cycle takes 2/3 of a second.
void Pulse(RenderElement* e) {
  const double a = kTwoPi * kPulseHz * e->timer;
  e->scaleX = static_cast<float>(1.0 + 0.2 * std::sin(a));
  e->scaleY = static_cast<float>(1.0 + 0.2 * std::cos(a));
}

}  // namespace

LoadIndicator::LoadIndicator() : Overlay(true) { PlaceInCorner(this, LoadingPicture()); }

LoadIndicator::~LoadIndicator() {
  if (g_loadIndicator == this) g_loadIndicator = nullptr;
}

void LoadIndicator::Update() {
  Pulse(this);
  RenderElement::Update();
}

void ShowLoadIndicator() {
  g_loadIndicator = new LoadIndicator;
  GetVideo()->AddOverlay(g_loadIndicator);
}

void HideLoadIndicator() {
  if (!g_loadIndicator) return;
  LoadIndicator* shown = g_loadIndicator;
  g_loadIndicator = nullptr;
  shown->Close();
}

LoadIndicator* ShownLoadIndicator() { return g_loadIndicator; }

SaveIndicator::SaveIndicator() : Overlay(false) { PlaceInCorner(this, SavingPicture()); }

void SaveIndicator::Update() {
  Pulse(this);
  RenderElement::Update();
}

SaveIndicatorWarning::SaveIndicatorWarning() : Overlay(false) {
  SetImage(LoadImageTexture(SavingPicture()));
  x = 640.0f;
  y = 360.0f;
  anchor = 4;
  XFont font("REGULAR24.FNT");
  float lineY = kWarningFirstLine;
  for (u32 id : kWarningIds) {
    RenderElement* line = MakeTextElement(&font, MenuString(id));
    line->y = lineY;
    line->anchor = 4;
    AddChild(line);
    lineY += kWarningLineStep;
  }
}

SaveIndicatorWarning::~SaveIndicatorWarning() {
  if (g_saveWarning == this) g_saveWarning = nullptr;
}

void SaveIndicatorWarning::Update() {
  RenderElement::Update();
  // Counts updates, not seconds: update 91 is the first that may close, however early the request
  // came.
  ++frames;
  if (closeRequested && frames > kMinimumFrames) Close();
}

void ShowSaveWarning() {
  g_saveWarning = new SaveIndicatorWarning;
  GetVideo()->AddOverlay(g_saveWarning);
  GetVideo()->SetThirtyFpsMode(true);
}

void HideSaveWarning() {
  if (g_saveWarning) {
    // Only the request is made here; the warning closes itself in a later Update, so it can still
    // be on screen when ShownSaveWarning already returns null.
    g_saveWarning->closeRequested = 1;
    g_saveWarning = nullptr;
  }
  GetVideo()->SetThirtyFpsMode(false);
}

SaveIndicatorWarning* ShownSaveWarning() { return g_saveWarning; }
