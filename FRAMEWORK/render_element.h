// The element tree of the edition's user interface: every overlay element derives from RenderElement,
// hangs under the video object's root and is updated and drawn once per frame.
#pragma once

#include <list>

#include "HOST/base/types.h"

struct ImageTexture;
struct VideoVertex;
struct RenderElementWalk;

class RenderElement {
 public:
  RenderElement();
  // Takes ownership of the image; width and height 1.0 until the image's size replaces them.
  explicit RenderElement(ImageTexture* image);
  RenderElement(const RenderElement&) = delete;
  RenderElement& operator=(const RenderElement&) = delete;

  // The virtual operations in slot order; the destructor releases the image and deletes every child.
  virtual ~RenderElement();
  virtual void Update();
  virtual void Render(const float* parentMatrix, float alpha);
  virtual void Close();
  virtual void OnNotify(RenderElement* sender, int value);
  virtual void OnPointerUp(RenderElement* element, int pointer, float x, float y);
  virtual void OnPointerDown(RenderElement* element, int pointer, float x, float y);
  virtual void OnPointerMove(RenderElement* element, int pointer, float x, float y);
  void DeleteThis() { delete this; }

  void AddChild(RenderElement* child);
  void DeleteChildren();
  void SetImage(ImageTexture* image);
  void SetUserFlag(u8 value) { userFlag = value; }
  // Row-major 4 x 4: scale, then rotation about x, y and z, then translation (elements 3 and 7).
  void BuildTransform(float* out) const;
  // Four strip vertices: top left, top right, bottom left, bottom right.
  void BuildQuad(VideoVertex* out, u32 colour) const;
  void UpdateTree(bool parentPaused);
  void PopInScale(bool invert);

  const std::list<RenderElement*>& Children() const { return children; }
  RenderElement* Parent() const { return parent; }
  ImageTexture* Image() const { return image; }

  u8 holdPhase = 0;
  u8 userFlag = 0;
  u8 alive = 1;
  std::list<RenderElement*> children;
  double timer = 0.0;
  RenderElement* parent = nullptr;
  u8 childrenShown = 1;
  ImageTexture* image = nullptr;
  float x = 0.0f, y = 0.0f;
  float width = 0.0f, height = 0.0f;
  float rotationZ = 0.0f, rotationY = 0.0f, rotationX = 0.0f;
  float alpha = 1.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  u32 colour = 0xFFFFFFFFu;
  s32 anchor = 0;
  u8 aspectCorrected = 0;
  u8 visible = 1;
  u8 bringToFront = 0;
  u8 paused = 0;
  u8 firstUpdate = 1;

 private:
  // The update walk's cursor: removing the child it stands on (or clearing the list) moves it on, so the
  // walk survives children added, closed or deleted while it runs.
  RenderElementWalk* walk = nullptr;
};

// Multiplies row-major 4 x 4 matrices: out = a x b (out may be a or b).
void MultiplyMatrix44(float* out, const float* a, const float* b);
