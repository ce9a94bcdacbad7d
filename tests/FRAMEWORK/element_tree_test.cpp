// The overlay element tree: the update walk with its deletions and bring-to-front, the two-pass hold,
// drawing order, alpha, anchors, transforms and the pop-in scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "kit/setup_file.h"
#include "kit/video_harness.h"

namespace {

// Shared record of what the tree did. A probe adds its name when updated and "~" plus its name
// when destroyed, so one list shows how updates and deletions interleave.
std::vector<std::string> g_log;

// An element that reports its updates and its destruction, and can run a test's own code in the
// middle of the walk.
class Probe : public RenderElement {
 public:
  explicit Probe(std::string n) : name(std::move(n)) {}
  ~Probe() override { g_log.push_back("~" + name); }
  void Update() override {
    RenderElement::Update();
    // The name is logged before the hook runs, so whatever the hook causes appears after it, as in
    // "b", "~b".
    g_log.push_back(name);
    if (onUpdate) onUpdate(this);
  }
  std::string name;
  std::function<void(Probe*)> onUpdate;
};

class ElementTree : public testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    kit::RemoveSetupFile();
    ASSERT_EQ(rv.Init(), kit::RecordingVideo::kNoExit);
    v = rv.video();
    GetFrameClock()->delta = 0.25;
  }
  void TearDown() override { GetFrameClock()->delta = 0.0; }
  // The parent owns the new probe and deletes it. The returned pointer is for setting the probe up
  // and is valid only while the probe is in the tree.
  Probe* Add(RenderElement& parent, const std::string& n) {
    auto* p = new Probe(n);
    parent.AddChild(p);
    return p;
  }
  // The cast is unchecked, so this may be used only on a parent whose children are all probes.
  std::vector<std::string> Names(const RenderElement& e) {
    std::vector<std::string> out;
    for (RenderElement* c : e.Children()) out.push_back(static_cast<Probe*>(c)->name);
    return out;
  }
  using L = std::vector<std::string>;
  kit::RecordingVideo rv;
  CVideoWin32* v = nullptr;
};

TEST_F(ElementTree, ChildClosingInItsUpdateIsDeletedRightAfterIt) {
  RenderElement root;
  Add(root, "a");
  // "~b" stands between "b" and "c" in the log: the removal does not wait for the end of the pass,
  // and the walk still goes on to the next sibling.
  Add(root, "b")->onUpdate = [](Probe* p) { p->Close(); };
  Add(root, "c");
  root.UpdateTree(false);
  EXPECT_EQ(g_log, (L{"a", "b", "~b", "c"}));
  EXPECT_EQ(Names(root), (L{"a", "c"}));
}

TEST_F(ElementTree, ClosedAndInvisibleChildren) {
  RenderElement root;
  Probe* a = Add(root, "a");
  Probe* b = Add(root, "b");
  a->Close();
  b->visible = 0;
  root.UpdateTree(false);
  EXPECT_EQ(g_log, (L{"~a"}));  // a is deleted without an update, b is neither updated nor timed
  EXPECT_EQ(Names(root), (L{"b"}));
  EXPECT_EQ(b->timer, 0.0);
}

TEST_F(ElementTree, TwoSiblingsBroughtToFrontKeepTheirOrderAndUpdateTwice) {
  RenderElement root;
  // The list changes under the walk: a is updated and moved behind c, then b behind a, giving c,
  // a, b. The walk goes on through c and meets a and b again. The request has to be dropped by the
  // move, or the pass would never end.
  Add(root, "a")->bringToFront = 1;
  Add(root, "b")->bringToFront = 1;
  Add(root, "c");
  root.UpdateTree(false);
  EXPECT_EQ(g_log, (L{"a", "b", "c", "a", "b"}));
  EXPECT_EQ(Names(root), (L{"c", "a", "b"}));
}

TEST_F(ElementTree, LastChildBroughtToFrontIsUpdatedOnce) {
  RenderElement root;
  Add(root, "a");
  // b is already at the end, so moving it puts nothing new in front of the walk and it is not met
  // a second time.
  Add(root, "b")->bringToFront = 1;
  root.UpdateTree(false);
  EXPECT_EQ(g_log, (L{"a", "b"}));
}

TEST_F(ElementTree, ChildClearingItsParentInItsUpdateEndsTheWalkSafely) {
  RenderElement root;
  Add(root, "a");
  // The hook empties the very list being walked, its own probe included, then adds to it. The walk
  // must stop there: c is not updated, and neither is the new child n, which stays in the list for
  // a later pass.
  Add(root, "b")->onUpdate = [](Probe* p) {
    p->parent->DeleteChildren();
    p->parent->AddChild(new Probe("n"));
  };
  Add(root, "c");
  root.UpdateTree(false);
  EXPECT_EQ(g_log, (L{"a", "b", "~a", "~b", "~c"}));
  EXPECT_EQ(Names(root), (L{"n"}));
}

TEST_F(ElementTree, SiblingDeletedDirectlyDuringTheWalkLeavesTheList) {
  RenderElement root;
  Probe* a = Add(root, "a");
  Probe* c = nullptr;
  // c is captured by reference because it gets its value only further down. The hook runs inside
  // UpdateTree, when c already points to the third child.
  a->onUpdate = [&c](Probe*) {
    // No Close here: the element's destructor itself has to take it out of the parent's list, and
    // the walk must still find d behind the gap.
    delete c;
    c = nullptr;
  };
  Add(root, "b");
  c = Add(root, "c");
  Add(root, "d");
  root.UpdateTree(false);
  EXPECT_EQ(g_log, (L{"a", "~c", "b", "d"}));
  EXPECT_EQ(Names(root), (L{"a", "b", "d"}));
}

TEST_F(ElementTree, ChildAddedDuringTheWalkIsUpdatedInTheSamePass) {
  RenderElement root;
  // The walk reads the list as it goes and not a copy taken at the start, so a child appended by a
  // hook is reached before the pass ends.
  Add(root, "a")->onUpdate = [](Probe* p) {
    if (p->name == "a") p->parent->AddChild(new Probe("late"));
    p->onUpdate = nullptr;
  };
  root.UpdateTree(false);
  EXPECT_EQ(g_log, (L{"a", "late"}));
}

TEST_F(ElementTree, PausedElementHoldsItsTimerForExactlyTwoUpdates) {
  RenderElement root;
  Probe* a = Add(root, "a");
  Probe* child = Add(*a, "child");
  // The flag is a one-time request and not a lasting state. The walk counts the hold in holdPhase
  // and then clears both, so nobody has to resume the element.
  a->paused = 1;
  std::vector<double> timers, childTimers;
  for (int i = 0; i < 4; ++i) {
    root.UpdateTree(false);
    timers.push_back(a->timer);
    childTimers.push_back(child->timer);
  }
  // Two updates leave the timer at 0.0, then it grows by the step of 0.25. The child was not
  // paused itself but is held along with its parent.
  EXPECT_EQ(timers, (std::vector<double>{0.0, 0.0, 0.25, 0.5}));
  EXPECT_EQ(childTimers, timers);
  EXPECT_EQ(a->paused, 0);
  EXPECT_EQ(a->holdPhase, 0);
  EXPECT_EQ(a->firstUpdate, 0);
}

TEST_F(ElementTree, ChildrenHiddenAreNeitherUpdatedNorDrawn) {
  RenderElement root;
  Probe* a = Add(root, "a");
  Add(*a, "inner");
  // The element itself is still updated; the flag stops the walk from going down into its
  // children. The root is not a probe, so it never shows in the log.
  a->childrenShown = 0;
  root.UpdateTree(false);
  EXPECT_EQ(g_log, (L{"a"}));
}

TEST_F(ElementTree, DrawingOrderAlphaAndEmptyElements) {
  auto* parent = new Probe("parent");
  // An element without a width emits no quad, but its alpha still reaches its children.
  parent->width = 0;  // draws nothing itself
  parent->alpha = 0.5f;
  auto* first = new Probe("first");
  first->width = 10;
  first->height = 10;
  first->colour = 0xFF112233;
  auto* second = new Probe("second");
  second->width = 20;
  second->height = 5;
  second->alpha = 0.5f;
  second->colour = 0xC8445566;
  parent->AddChild(first);
  parent->AddChild(second);
  v->AddOverlay(parent);
  rv.device()->ClearRecords();
  v->RenderOverlays();
  const auto& draws = rv.device()->Draws();
  ASSERT_EQ(draws.size(), 2u);
  // Alpha multiplies down the tree and scales only the top byte of the colour. The second child
  // has 0.5 x 0.5 = 0.25, and the product is cut to a whole number, not rounded.
  EXPECT_EQ(draws[0].VertexWord(0, 6), 0x7F112233u);  // 255 x 0.5 = 127.5 -> 127
  EXPECT_EQ(draws[1].VertexWord(0, 6), 0x32445566u);  // 200 x 0.25 = 50
  // A width of 20 shows that the second draw is the second child: children are drawn in list
  // order, so later ones lie on top.
  EXPECT_EQ(draws[1].VertexFloats(3)[0], 20.0f);
  EXPECT_EQ(draws[0].pixelShader, "PShader_Fill2");
  EXPECT_EQ(draws[0].type, D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(draws[0].renderStates[D3DRS_ALPHABLENDENABLE], 1u);
  EXPECT_EQ(draws[0].renderStates[D3DRS_SRCBLEND], static_cast<u32>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(draws[0].renderStates[D3DRS_DESTBLEND], static_cast<u32>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(draws[0].renderStates[D3DRS_ZENABLE], 0u);
  EXPECT_EQ(draws[0].renderStates[D3DRS_CULLMODE], static_cast<u32>(D3DCULL_NONE));
  v->ClearRoot();
  EXPECT_TRUE(v->Root().Children().empty());
}

TEST_F(ElementTree, ImageElementTakesTheImageSizeAndScales) {
  ImageTexture* img = CreateImageTexture(64, 32, false);
  // The scales are set by hand to stand for an image that fills only part of its texture. The
  // quad's far corner must use them in place of 1.0.
  img->uScale = 0.5f;
  img->vScale = 0.25f;
  auto* e = new RenderElement(img);
  // The constructor does not take the image's size. The width is still 1 here and becomes 64 once
  // the overlays have been rendered.
  EXPECT_EQ(e->width, 1.0f);
  e->x = 100;
  e->y = 50;
  v->AddOverlay(e);
  rv.device()->ClearRecords();
  v->RenderOverlays();
  ASSERT_EQ(rv.device()->Draws().size(), 1u);
  const auto& d = rv.device()->Draws()[0];
  EXPECT_EQ(e->width, 64.0f);
  EXPECT_EQ(d.texture, img->texture);
  EXPECT_EQ(d.pixelShader, "PShader_Tex2");
  EXPECT_EQ(d.samplerStates[D3DSAMP_ADDRESSU], static_cast<u32>(D3DTADDRESS_CLAMP));
  EXPECT_EQ(d.samplerStates[D3DSAMP_MAGFILTER], static_cast<u32>(D3DTEXF_LINEAR));
  EXPECT_EQ(d.VertexFloats(3)[0], 64.0f);
  EXPECT_EQ(d.VertexFloats(3)[1], 32.0f);
  EXPECT_EQ(d.VertexFloats(3)[4], 0.5f);
  EXPECT_EQ(d.VertexFloats(3)[5], 0.25f);
  // The element's translation travels in the matrix rows.
  EXPECT_EQ(d.vertexConstants[2][3], 100.0f);
  EXPECT_EQ(d.vertexConstants[3][3], 50.0f);
  v->ClearRoot();
}

TEST_F(ElementTree, AnchorsPlaceTheQuad) {
  // Each row is left, right, top, bottom for a quad of 10 x 4. The anchor's third (a / 3) picks
  // left, centre or right and its remainder (a % 3) top, middle or bottom. Anchor 5 is centre and
  // bottom: x from -5 to 5, y from -4 to 0.
  const float expect[9][4] = {{0, 10, 0, 4},  {0, 10, -2, 2}, {0, 10, -4, 0},  {-5, 5, 0, 4},  {-5, 5, -2, 2},
                              {-5, 5, -4, 0}, {-10, 0, 0, 4}, {-10, 0, -2, 2}, {-10, 0, -4, 0}};
  RenderElement e;
  e.width = 10;
  e.height = 4;
  for (int a = 0; a < 9; ++a) {
    e.anchor = a;
    VideoVertex q[4];
    e.BuildQuad(q, 0xFFFFFFFF);
    // The corners run top left, top right, bottom left, bottom right, the order of a triangle
    // strip.
    EXPECT_EQ(q[0].x, expect[a][0]) << a;
    EXPECT_EQ(q[1].x, expect[a][1]) << a;
    EXPECT_EQ(q[0].y, expect[a][2]) << a;
    EXPECT_EQ(q[2].y, expect[a][3]) << a;
    EXPECT_EQ(q[3].u, 1.0f);
    EXPECT_EQ(q[3].v, 1.0f);
    EXPECT_EQ(q[0].w, 1.0f);
  }
  // Aspect correction multiplies the height by aspect x 9/16 (1.0 on a 16:9 output).
  e.anchor = 0;
  e.aspectCorrected = 1;
  VideoVertex q[4];
  e.BuildQuad(q, 0);
  EXPECT_NEAR(q[2].y, 4.0f * v->GetAspect() * 0.5625f, 1e-5);
}

TEST_F(ElementTree, TransformScalesRotatesThenTranslates) {
  RenderElement e;
  e.scaleX = 2;
  e.scaleY = 3;
  e.rotationZ = static_cast<float>(M_PI / 2);
  e.x = 10;
  e.y = 20;
  float m[16];
  e.BuildTransform(m);
  // (1, 0) scaled to (2, 0), rotated about z by a quarter turn: x' = c x - s y... with Rz's rows.
  const float px = m[0] * 1 + m[1] * 0 + m[3];
  const float py = m[4] * 1 + m[5] * 0 + m[7];
  // The quarter turn takes (2, 0) to (0, -2), and adding the translation last gives (10, 18). Had
  // the translation come first, it would have been scaled and turned as well.
  EXPECT_NEAR(px, 10.0f, 1e-5);
  EXPECT_NEAR(py, 20.0f - 2.0f, 1e-5);
  // Parent x child: the child's point is moved by its own matrix, then its parent's.
  RenderElement parent;
  parent.x = 100;
  float pm[16], cm[16], both[16];
  parent.BuildTransform(pm);
  RenderElement child;
  child.x = 1;
  child.BuildTransform(cm);
  MultiplyMatrix44(both, pm, cm);
  EXPECT_EQ(both[3], 101.0f);
}

TEST_F(ElementTree, PopInScale) {
  RenderElement e;
  e.timer = 0.2;
  e.PopInScale(false);
  EXPECT_FLOAT_EQ(e.scaleX, 0.25f);
  e.timer = 0.4;
  e.PopInScale(false);
  EXPECT_FLOAT_EQ(e.scaleY, 1.2f);
  e.timer = 0.4;
  e.PopInScale(true);
  EXPECT_NEAR(e.scaleX, 1.2f, 1e-6);  // sin(pi) is near 0 as well
  e.timer = 0.55;
  e.PopInScale(false);
  // From 0.4 to 1.0 the scale swings around a shrinking overshoot, with d the share of those 0.6
  // seconds gone by. At 0.55, d is 0.25 and a is 0.15; the sine has made one full turn and is near
  // 0, so the scale is about 1.15. At 0.4, d is 0 and the same formula gives 1.2.
  const double d = 0.15 * 1.6666666666666667, a = 0.2 * (1 - d);
  EXPECT_NEAR(e.scaleX, 1 + a + a * std::sin(d * 4 * 6.2831853), 1e-6);
  e.timer = 1.0;
  // 7 is a value the animation does not produce, so finding it unchanged shows that from 1.0 on
  // the scale is left alone.
  e.scaleX = 7;
  e.PopInScale(false);
  EXPECT_EQ(e.scaleX, 7.0f);
}

TEST_F(ElementTree, OverlayUpdateForcesThirtyFramesOnlyWithoutOverlaysLoadingOrMovie) {
  // The mode is switched off first, so finding it on can only come from UpdateOverlays.
  v->SetThirtyFpsMode(false);
  v->UpdateOverlays();
  EXPECT_TRUE(v->ThirtyFpsMode());

  v->SetThirtyFpsMode(false);
  v->AddOverlay(new RenderElement);
  v->UpdateOverlays();
  EXPECT_FALSE(v->ThirtyFpsMode());
  // Each reason is taken away before the next is tried, so every case stands for one condition
  // alone.
  v->ClearRoot();

  GetVideoHooks().loadingScreenShown = [] { return true; };
  v->UpdateOverlays();
  EXPECT_FALSE(v->ThirtyFpsMode());
  GetVideoHooks().loadingScreenShown = nullptr;

  GetVideoHooks().moviePlaying = [] { return true; };
  v->UpdateOverlays();
  EXPECT_FALSE(v->ThirtyFpsMode());
  GetVideoHooks().moviePlaying = nullptr;
}

TEST_F(ElementTree, WhileAMoviePlaysTheSubtitlesAreDrawnInsteadOfTheTree) {
  // Static, so that the hook's lambda can write it without a capture. It keeps its value between
  // runs, hence the reset on the next line.
  static double drawnAt;
  drawnAt = -1;
  auto* e = new RenderElement;
  // With this size the element would be drawn in a normal frame, which is what gives the empty
  // draw list its meaning.
  e->width = e->height = 10;
  v->AddOverlay(e);
  GetVideoHooks().moviePlaying = [] { return true; };
  GetVideoHooks().movieTime = [] { return 3.5; };
  GetVideoHooks().renderSubtitles = [](double t) { drawnAt = t; };
  rv.device()->ClearRecords();
  v->RenderOverlays();
  // The hooks are global, so all of them are dropped before another test can run with them.
  GetVideoHooks() = VideoHooks{};
  EXPECT_EQ(drawnAt, 3.5);
  EXPECT_TRUE(rv.device()->Draws().empty());
  v->ClearRoot();
}

TEST_F(ElementTree, BackgroundCoversTheLayoutAtTheStartOfTheFrame) {
  ImageTexture* img = CreateImageTexture(16, 16, false);
  img->uScale = 0.75f;
  v->SetBackground(img);
  rv.device()->ClearRecords();
  // The background is drawn by the update call, before any overlay is rendered. Its quad has the
  // 1280 x 720 size of the layout, not the 16 x 16 of the image.
  v->UpdateOverlays();
  ASSERT_EQ(rv.device()->Draws().size(), 1u);
  const auto& d = rv.device()->Draws()[0];
  EXPECT_EQ(d.VertexFloats(3)[0], 1280.0f);
  EXPECT_EQ(d.VertexFloats(3)[1], 720.0f);
  EXPECT_EQ(d.VertexFloats(3)[4], 0.75f);
  EXPECT_EQ(d.VertexWord(0, 6), 0xFFFFFFFFu);
  v->SetBackground(nullptr);
  rv.device()->ClearRecords();
  v->UpdateOverlays();
  EXPECT_TRUE(rv.device()->Draws().empty());
}

}  // namespace
