// The overlay stack: the order of Show, Hide and Close, the result handed down, the frame pacing after each
// step, deletion by the root's update, input taken by the first reader, and changes made from inside an
// update; and the full-screen fader.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "HOST/input/xinput.h"
#include "UI/Overlay.h"
#include "ui_fixture.h"

namespace {

using uitest::UiTest;

std::vector<std::string> g_log;

class Probe : public Overlay {
 public:
  Probe(std::string n, bool fullRate) : Overlay(fullRate), name(std::move(n)) {}
  ~Probe() override { g_log.push_back("~" + name); }
  void Show() override {
    g_log.push_back("Show " + name);
    Overlay::Show();
  }
  void Hide() override {
    g_log.push_back("Hide " + name);
    Overlay::Hide();
  }
  void Close() override {
    g_log.push_back("Close " + name);
    Overlay::Close();
  }
  void Update() override {
    Overlay::Update();
    if (onUpdate) onUpdate(this);
  }
  std::string name;
  std::function<void(Probe*)> onUpdate;
};

class Leaf : public RenderElement {
 public:
  explicit Leaf(std::string n) : name(std::move(n)) {}
  ~Leaf() override { g_log.push_back("~" + name); }
  std::string name;
};

std::string Joined() {
  std::string s;
  for (const std::string& e : g_log) s += (s.empty() ? "" : ", ") + e;
  g_log.clear();
  return s;
}

class OverlayStackTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_log.clear();
  }
  Probe* Push(const std::string& name, bool fullRate, bool hidePrevious) {
    auto* p = new Probe(name, fullRate);
    PushOverlay(p, hidePrevious);
    return p;
  }
  // 32 or 16 ms a frame.
  int Pacing() const { return video()->ThirtyFpsMode() ? 32 : 16; }
  std::string Names() const {
    std::string s;
    for (Overlay* o : OverlayStack()) s += static_cast<Probe*>(o)->name;
    return s;
  }
};

// One step of a sequence: "push X full|plain hide|keep", "pop", "clear", "result X n".
struct Step {
  std::string action;
  std::string calls;  // Show, Hide and Close calls the step made, in order
  int pacing;         // ms a frame afterwards
  std::string stack;  // bottom first
};

TEST_F(OverlayStackTest, PushPopAndClearSequences) {
  const std::vector<std::vector<Step>> sequences = {
      // A full-rate overlay under a plain one: hiding it returns to 32 ms, showing it again to 16.
      {{"push A full keep", "Show A", 16, "A"},
       {"push B plain hide", "Hide A, Show B", 32, "AB"},
       {"result B 7", "", 32, "AB"},
       {"pop", "Close B, Show A", 16, "A"},
       {"pop", "Close A", 32, ""},
       {"pop", "", 32, ""}},
      // Popping onto a full-rate overlay that was never hidden leaves 32 ms although it still shows.
      {{"push A full keep", "Show A", 16, "A"}, {"push B full keep", "Show B", 16, "AB"}, {"pop", "Close B", 32, "A"}},
      // A hidden full-rate overlay shown again by the pop.
      {{"push A full keep", "Show A", 16, "A"},
       {"push B full hide", "Hide A, Show B", 16, "AB"},
       {"pop", "Close B, Show A", 16, "A"}},
      // Clearing closes from the top down, nothing is shown again.
      {{"push A plain keep", "Show A", 32, "A"},
       {"push B full hide", "Hide A, Show B", 16, "AB"},
       {"push C plain hide", "Hide B, Show C", 32, "ABC"},
       {"clear", "Close C, Close B, Close A", 32, ""},
       {"clear", "", 32, ""}},
  };
  for (size_t s = 0; s < sequences.size(); ++s) {
    video()->SetThirtyFpsMode(true);
    for (const Step& step : sequences[s]) {
      SCOPED_TRACE(testing::Message() << "sequence " << s << ": " << step.action);
      std::istringstream words(step.action);
      std::string verb, name, a, b;
      words >> verb >> name >> a >> b;
      if (verb == "push") {
        Push(name, a == "full", b == "hide");
      } else if (verb == "pop") {
        PopOverlay();
      } else if (verb == "clear") {
        ClearOverlays();
      } else if (verb == "result") {
        static_cast<Probe*>(TopOverlay())->result = std::stoi(a);
      }
      EXPECT_EQ(Joined(), step.calls);
      EXPECT_EQ(Pacing(), step.pacing);
      EXPECT_EQ(Names(), step.stack);
    }
    ClearOverlays();
    Frame();
    g_log.clear();
  }
}

TEST_F(OverlayStackTest, PopHandsTheResultToTheNewTop) {
  Probe* a = Push("A", false, true);
  Probe* b = Push("B", false, true);
  EXPECT_EQ(a->result, -1);
  EXPECT_EQ(b->result, -1);
  b->result = 3;
  PopOverlay();
  EXPECT_EQ(a->result, 3);
  // The last overlay's result goes to nobody.
  a->result = 9;
  PopOverlay();
  EXPECT_TRUE(OverlayStack().empty());
}

TEST_F(OverlayStackTest, APoppedOverlayIsDeletedByTheNextUpdateWithItsSubtree) {
  Probe* a = Push("A", false, true);
  auto* inner = new Leaf("inner");
  auto* leaf = new Leaf("leaf");
  a->AddChild(inner);
  inner->AddChild(leaf);
  ASSERT_EQ(a->Parent(), &root());
  PopOverlay();
  EXPECT_EQ(Joined(), "Show A, Close A");
  EXPECT_EQ(root().Children().size(), 1u);
  Frame();
  EXPECT_EQ(Joined(), "~A, ~inner, ~leaf");
  EXPECT_TRUE(root().Children().empty());
}

TEST_F(OverlayStackTest, AHiddenOverlayKeepsItsTimeAndResumes) {
  Probe* a = Push("A", false, true);
  Frames(3);
  const double before = a->timer;
  EXPECT_NEAR(before, 3 * uitest::kFrame, 1e-9);
  Push("B", false, true);
  Frames(5);
  EXPECT_EQ(a->timer, before);
  PopOverlay();
  Frames(2);
  EXPECT_NEAR(a->timer, before + 2 * uitest::kFrame, 1e-9);
}

TEST_F(OverlayStackTest, AConfirmPressActsOnOneOverlayOnly) {
  int heardBy[2] = {0, 0};
  Probe* a = Push("A", false, false);
  Probe* b = Push("B", false, false);
  a->onUpdate = [&](Probe*) { heardBy[0] += MenuPressed(InputDevices::kConfirm); };
  b->onUpdate = [&](Probe*) { heardBy[1] += MenuPressed(InputDevices::kConfirm); };
  Tap(host::kXInputA);
  EXPECT_EQ(heardBy[0], 1);
  EXPECT_EQ(heardBy[1], 0);
  // Still held: no new press for anyone.
  Hold(host::kXInputA);
  Frames(2);
  EXPECT_EQ(heardBy[0] + heardBy[1], 1);
}

TEST_F(OverlayStackTest, PushPopAndClearFromInsideAnUpdate) {
  Probe* a = Push("A", false, true);
  // A pushes B from its update: B is on the root by then and is updated in the same pass.
  int bUpdates = 0;
  bool pushed = false;
  a->onUpdate = [&](Probe*) {
    if (pushed) return;
    pushed = true;
    Push("B", true, true)->onUpdate = [&](Probe*) { ++bUpdates; };
  };
  Frame();
  EXPECT_EQ(Joined(), "Show A, Hide A, Show B");
  EXPECT_EQ(bUpdates, 1);
  EXPECT_EQ(Names(), "AB");
  // B pops itself: it goes in the same pass and A is shown again.
  static_cast<Probe*>(TopOverlay())->onUpdate = [](Probe*) { PopOverlay(); };
  Frame();
  EXPECT_EQ(Joined(), "Close B, Show A, ~B");
  EXPECT_EQ(Names(), "A");
  // A pushes C, then C clears the whole stack in its own update.
  pushed = false;
  a->onUpdate = [&](Probe*) {
    if (pushed) return;
    pushed = true;
    Push("C", false, false)->onUpdate = [](Probe*) { ClearOverlays(); };
  };
  Frame();
  EXPECT_EQ(Joined(), "Show C, Close C, Close A, ~C");
  Frame();
  EXPECT_EQ(Joined(), "~A");
  EXPECT_TRUE(root().Children().empty());
  EXPECT_TRUE(OverlayStack().empty());
}

TEST_F(OverlayStackTest, AnOverlayDeletedWithTheRootLeavesTheStack) {
  Push("A", false, true);
  Push("B", true, true);
  video()->ClearRoot();
  EXPECT_EQ(Joined(), "Show A, Hide A, Show B, ~A, ~B");
  EXPECT_TRUE(OverlayStack().empty());
  PopOverlay();
  EXPECT_EQ(Joined(), "");
}

// A parent that counts the fader's notices.
class Listener : public RenderElement {
 public:
  void OnNotify(RenderElement* sender, int value) override { heard.push_back({sender, value}); }
  std::vector<std::pair<RenderElement*, int>> heard;
};

TEST_F(OverlayStackTest, FaderRampsItsAlphaBothWays) {
  const struct {
    bool fadeIn;
    double t;
    u32 alpha;
  } cases[] = {
      {false, 0.0, 0x00}, {false, 0.25, 0x7F}, {false, 0.5, 0xFF},
      {true, 0.0, 0xFF},  {true, 0.25, 0x7F},  {true, 0.5, 0x00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.fadeIn ? "in" : "out") << " at " << c.t);
    Fader f(0.5f, c.fadeIn, 0xFF102030, 4);
    EXPECT_EQ(f.width, 1280.0f);
    EXPECT_EQ(f.height, 720.0f);
    EXPECT_EQ(f.anchor, 0);
    f.timer = c.t;
    f.Update();
    EXPECT_EQ(f.colour >> 24, c.alpha);
    EXPECT_EQ(f.colour & 0xFFFFFF, 0x102030u);
  }
}

TEST_F(OverlayStackTest, FaderTellsItsParentOnEveryFrameAfterItsTime) {
  auto* parent = new Listener;
  auto* fader = new Fader(0.125f, false, 0xFF000000, 12);
  parent->AddChild(fader);
  video()->AddOverlay(parent);
  // t = 0, 1/30, 2/30 and 3/30 are within the time; from t = 4/30 on it tells every frame.
  Frames(4);
  EXPECT_TRUE(parent->heard.empty());
  Frames(3);
  ASSERT_EQ(parent->heard.size(), 3u);
  for (const auto& h : parent->heard) {
    EXPECT_EQ(h.first, fader);
    EXPECT_EQ(h.second, 12);
  }
  video()->ClearRoot();
}

TEST_F(OverlayStackTest, TheHandlerIsCalledOnlyWithACallback) {
  static std::vector<std::pair<void*, int>> calls;
  calls.clear();
  int user = 0;
  OverlayHandler h;
  CallOverlayHandler(h, 1, 2);
  EXPECT_TRUE(calls.empty());
  h.callback = [](void* u, s32 code, s32 value) { calls.push_back({u, code * 100 + value}); };
  h.userData = &user;
  CallOverlayHandler(h, 1, 2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, &user);
  EXPECT_EQ(calls[0].second, 102);
}

class GermanMenus : public uitest::GermanUiTest {};

TEST_F(OverlayStackTest, MenuTextsComeFromTheStringTable) {
  EXPECT_EQ(std::u16string(MenuString(3)), u"Achievements");
  EXPECT_EQ(std::u16string(MenuString(174)), u"Select");
}

TEST_F(GermanMenus, TheAchievementsLabelIsTheProgramsOwnInGerman) {
  EXPECT_EQ(MenuLanguage(), kLanguageGerman);
  EXPECT_EQ(std::u16string(MenuString(3)), u"ERRUNGENSCHAFTEN");
  EXPECT_EQ(std::u16string(MenuString(174)), u"Select");
}

}  // namespace
