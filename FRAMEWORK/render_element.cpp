/*
 * Keeps a tree of screen elements in which each parent owns its children, and updates and draws it
 * recursively. UpdateTree runs an element's own update, advances its timer and walks its children,
 * deleting those that were closed. Since a child's update may add, delete or clear siblings, the
 * walk's cursor lives in a record that the destructor and DeleteChildren adjust. Render combines
 * each element's matrix and alpha with its parent's, draws its quad and then its children, so
 * later siblings lie on top.
 */
#include "FRAMEWORK/render_element.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video.h"

// The state of one element's walk over its children while UpdateTree runs.
struct RenderElementWalk {
  std::list<RenderElement*>::iterator it;
  bool currentGone = false;  // the child under the cursor left the list; it already names the successor
  bool cleared = false;      // DeleteChildren ran: the walk stops and the old children are deleted after it
  // Cleared children waiting for deletion; one that is deleted earlier takes itself out, so it is
  // not deleted twice.
  std::list<RenderElement*> graveyard;
};

namespace {

void Identity(float* m) {
  std::memset(m, 0, 16 * sizeof(float));
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

}  // namespace

void MultiplyMatrix44(float* out, const float* a, const float* b) {
  float r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
      r[i * 4 + j] = s;
    }
  // Copied at the end because BuildTransform and Render pass the same matrix as input and output.
  std::memcpy(out, r, sizeof r);
}

RenderElement::RenderElement() = default;

RenderElement::RenderElement(ImageTexture* img) : image(img), width(1.0f), height(1.0f) {}

RenderElement::~RenderElement() {
  DeleteImageTexture(image);
  image = nullptr;
  // Children are detached from this element first so that their destructors do not look back at it.
  std::list<RenderElement*> old;
  old.swap(children);
  for (RenderElement* c : old) {
    c->parent = nullptr;
    delete c;
  }
  // An element deleted directly by its owner leaves its parent's list (and the parent's walk goes on
  // with its successor).
  if (parent) {
    if (parent->walk) parent->walk->graveyard.remove(this);
    for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
      if (*it != this) continue;
      RenderElementWalk* w = parent->walk;
      // After a clear the cursor no longer points into this list, so it is left alone.
      if (w && !w->cleared && w->it == it) {
        w->it = parent->children.erase(it);
        w->currentGone = true;
      } else {
        parent->children.erase(it);
      }
      break;
    }
  }
}

// An override that skips this base version leaves firstUpdate set.
void RenderElement::Update() { firstUpdate = 0; }

// Only marks the element; the parent's next walk that reaches it deletes it.
void RenderElement::Close() { alive = 0; }

void RenderElement::OnNotify(RenderElement*, int) {}
void RenderElement::OnPointerUp(RenderElement*, int, float, float) {}
void RenderElement::OnPointerDown(RenderElement*, int, float, float) {}
void RenderElement::OnPointerMove(RenderElement*, int, float, float) {}

// The parent now owns the child. It is not taken out of a former parent's list, so it must not be
// in one. Added during a walk, it is still reached by that walk unless the list is cleared.
void RenderElement::AddChild(RenderElement* child) {
  if (!child) return;
  child->parent = this;
  children.push_back(child);
}

void RenderElement::DeleteChildren() {
  if (walk && !walk->cleared) {
    // Inside the update walk a child may be running its own update: the children leave the list now
    // and are deleted when the walk ends.
    walk->cleared = true;
    walk->graveyard.splice(walk->graveyard.end(), children);
    return;
  }
  if (walk) {
    // A second clear in the same walk also collects the children added since the first.
    walk->graveyard.splice(walk->graveyard.end(), children);
    return;
  }
  std::list<RenderElement*> old;
  old.swap(children);
  for (RenderElement* c : old) {
    c->parent = nullptr;
    delete c;
  }
}

void RenderElement::SetImage(ImageTexture* img) {
  // Without this test the image would be deleted and then kept.
  if (img == image) return;
  DeleteImageTexture(image);
  image = img;
  // A null image keeps the old size, which Render then uses for a plain filled quad.
  if (image) {
    width = static_cast<float>(image->width);
    height = static_cast<float>(image->height);
  }
}

void RenderElement::BuildTransform(float* m) const {
  Identity(m);
  m[0] = scaleX;
  m[5] = scaleY;
  if (rotationX != 0.0f) {
    float r[16];
    Identity(r);
    const float c = std::cos(rotationX), s = std::sin(rotationX);
    r[5] = c;
    r[10] = c;
    r[6] = s;
    r[9] = -s;
    MultiplyMatrix44(m, r, m);
  }
  if (rotationY != 0.0f) {
    float r[16];
    Identity(r);
    const float c = std::cos(rotationY), s = std::sin(rotationY);
    r[0] = c;
    r[10] = c;
    r[2] = -s;
    r[8] = s;
    MultiplyMatrix44(m, r, m);
  }
  if (rotationZ != 0.0f) {
    float r[16];
    Identity(r);
    const float c = std::cos(rotationZ), s = std::sin(rotationZ);
    // A positive angle turns +x towards -y: at a quarter turn (1, 0) becomes (0, -1).
    r[0] = c;
    r[5] = c;
    r[1] = s;
    r[4] = -s;
    MultiplyMatrix44(m, r, m);
  }
  // Written last, so the element's own scale and rotation do not affect its position.
  m[3] = x;
  m[7] = y;
}

void RenderElement::BuildQuad(VideoVertex* v, u32 c) const {
  const float w = width;
  float h = height;
  // An aspect of 16/9 leaves the height unchanged; 4/3 multiplies it by 0.75.
  if (aspectCorrected) h = h * GetVideo()->GetAspect() * 0.5625f;
  float x0 = 0.0f, y0 = 0.0f;
  // anchor / 3 picks left, centre or right and anchor % 3 top, middle or bottom. Anchor 5 on a 100
  // x 40 quad starts at (-50, -40).
  switch (anchor) {
    case 1: y0 = -h / 2; break;
    case 2: y0 = -h; break;
    case 3: x0 = -w / 2; break;
    case 4:
      x0 = -w / 2;
      y0 = -h / 2;
      break;
    case 5:
      x0 = -w / 2;
      y0 = -h;
      break;
    case 6: x0 = -w; break;
    case 7:
      x0 = -w;
      y0 = -h / 2;
      break;
    case 8:
      x0 = -w;
      y0 = -h;
      break;
    default: break;
  }
  const float u1 = image ? image->uScale : 1.0f;
  const float v1 = image ? image->vScale : 1.0f;
  const float xs[4] = {x0, x0 + w, x0, x0 + w};
  const float ys[4] = {y0, y0, y0 + h, y0 + h};
  const float us[4] = {0.0f, u1, 0.0f, u1};
  const float vs[4] = {0.0f, 0.0f, v1, v1};
  for (int i = 0; i < 4; ++i) v[i] = VideoVertex{xs[i], ys[i], 0.0f, 1.0f, us[i], vs[i], c, 0u};
}

void RenderElement::Render(const float* parentMatrix, float parentAlpha) {
  float m[16];
  BuildTransform(m);
  if (parentMatrix) MultiplyMatrix44(m, parentMatrix, m);
  if (image) {
    width = static_cast<float>(image->width);
    height = static_cast<float>(image->height);
  }
  // Children inherit this product, but not the alpha byte of colour.
  const float a = alpha * parentAlpha;
  if (width > 0.0f && height > 0.0f) {
    // Truncated toward zero; an alpha outside 0..1 is held to the byte's range rather than wrapped.
    float scaled = static_cast<float>(colour >> 24) * a;
    scaled = scaled < 0.0f ? 0.0f : (scaled > 255.0f ? 255.0f : scaled);
    const u32 alphaByte = static_cast<u32>(scaled);
    VideoVertex quad[4];
    BuildQuad(quad, (colour & 0x00FFFFFFu) | (alphaByte << 24));
    CVideo* video = GetVideo();
    if (image)
      video->DrawTexturedQuad(quad, image, m, false);
    else
      video->DrawFilledQuad(quad, m);
  }
  if (childrenShown)
    for (RenderElement* c : children)
      if (c->visible) c->Render(m, a);
}

void RenderElement::UpdateTree(bool parentPaused) {
  Update();
  const bool pausedHere = paused || parentPaused;
  if (!pausedHere) timer += GetFrameClock()->delta;
  // A nested call during the walk must not start a second one over the same list.
  if (childrenShown && !walk) {
    RenderElementWalk w;
    w.it = children.begin();
    walk = &w;
    while (!w.cleared && w.it != children.end()) {
      RenderElement* c = *w.it;
      if (c->alive && c->visible) c->UpdateTree(pausedHere);
      if (w.cleared) break;
      // The child may be deleted by now, so it is not touched, and the cursor already stands on
      // its successor.
      if (w.currentGone) {
        w.currentGone = false;
        continue;
      }
      // Taken after the child's update, which may have changed its neighbours.
      auto next = std::next(w.it);
      if (!c->alive) {
        children.erase(w.it);
        w.it = next;
        c->parent = nullptr;
        delete c;
        continue;
      }
      if (c->bringToFront) {
        c->bringToFront = 0;
        // The splice keeps the node valid, and next was taken before it, so the walk goes on from
        // the old place.
        children.splice(children.end(), children, w.it);
      }
      w.it = next;
    }
    walk = nullptr;
    for (RenderElement* c : w.graveyard) {
      c->parent = nullptr;
      delete c;
    }
  }
  // A pause holds the timer for two updates: the first sets holdPhase and keeps paused, the second
  // clears both.
  if (paused) {
    const u8 next = holdPhase ? 0 : 1;
    paused = next;
    holdPhase = next;
  }
}

// Grows as a square until 0.4 (0.25 at t = 0.2), then swings four times above 1 with a fading
// amplitude: t = 0.7 gives d = 0.5, a = 0.1 and a scale of 1.1. From 1.0 on the scale is left as
// it stands.
void RenderElement::PopInScale(bool invert) {
  const double t = timer;
  if (t >= 1.0) return;
  float s;
  if (t < 0.4) {
    const double k = 2.5 * t;
    s = static_cast<float>(k * k);
  } else {
    const double d = (t - 0.4) * 1.6666666666666667;
    const double a = 0.2 * (1.0 - d);
    s = static_cast<float>(1.0 + a + a * std::sin(d * 4.0 * 6.2831853 + (invert ? 3.14159265 : 0.0)));
  }
  scaleX = s;
  scaleY = s;
}
