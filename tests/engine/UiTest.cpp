// UI toolkit: layout and placement, touch routing through canvases and groups, buttons, rich text,
// image fill, the input field and the drop-down.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/SceneFile.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSinks.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr Color kBackground{0, 0, 0, 1};
constexpr Color kCoin{1, 0.85f, 0, 1};

/// A UI scene on a screen of the given size, with a main camera and one screen-space canvas.
class UiScene {
 public:
  // The screen size is set first because a screen-space canvas is placed on the screen as soon as
  // it is enabled. Sorting layers are shared between tests and are put back to their defaults
  // here.
  explicit UiScene(int screenW = 1920, int screenH = 1080) {
    Screen::SetSize(screenW, screenH);
    SortingLayers::ResetDefaults();
    camera = Camera::CreateMain(world);
    camera->backgroundColor = kBackground;
    canvas = MakeCanvas("Canvas", 0);
  }
  // The screen size is global and would otherwise carry over into the next test.
  ~UiScene() { Screen::ResetSize(); }

  // The mode is assigned after `AddComponent`, so every canvas starts as a screen-space one, and
  // the world-space branch has to undo that placement.
  Canvas* MakeCanvas(const std::string& name, int order, CanvasRenderMode mode = CanvasRenderMode::ScreenSpace) {
    Object* o = world.CreateObject(name);
    o->AddComponent<RectTransform>();
    Canvas* c = o->AddComponent<Canvas>();
    c->renderMode = mode;
    c->sortingOrder = order;
    if (mode == CanvasRenderMode::WorldSpace) {
      // It was enabled as a screen canvas (which placed it on the screen): put it back in the world.
      o->transform().SetPosition({0, 0, 0});
      o->GetComponent<RectTransform>()->sizeDelta = {1920, 1080};
    }
    return c;
  }
  /// A centred rect at `pos` (anchored position, interface units) of `size`.
  Object* MakeRect(Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Object* o = world.CreateObject(name, parent);
    RectTransform* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return o;
  }
  Image* MakeImage(Object* parent, const std::string& name, Vec2 pos, Vec2 size, Color c = Color::White()) {
    Image* img = MakeRect(parent, name, pos, size)->AddComponent<Image>();
    img->color = c;
    return img;
  }
  /// A button that appends its name to `clicks` when clicked.
  Button* MakeButton(Object* parent, const std::string& name, Vec2 pos, Vec2 size) {
    // The image comes first, since the button tints a graphic and a touch needs one to land on.
    // The listener captures the scene through `this`, so a `UiScene` has to stay where it was
    // built.
    Image* img = MakeImage(parent, name, pos, size);
    Button* b = img->object()->AddComponent<Button>();
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  /// A full-canvas image on its own canvas.
  Image* MakeBlocker(int order) {
    Canvas* c = MakeCanvas("Overlay", order);
    Object* o = world.CreateObject("Blocker", c->object());
    RectTransform* rt = o->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero `sizeDelta` make the rect equal to its parent's,
    // here the whole canvas.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    Image* img = o->AddComponent<Image>();
    // Fully transparent, yet it still catches touches: that is decided by `raycastTarget` and not
    // by what can be seen.
    img->color = Color::Clear();
    return img;
  }

  ScriptedInput& script() { return world.System<InputSystem>().scripted(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  /// A scripted tap at a screen point, run to its end.
  void Tap(Vec2 screen, ScriptedInput::Pointer pointer = ScriptedInput::Pointer::Both) {
    // Held for one frame, the tap is pressed on the first of the three frames and released on the
    // second, where the click comes. The third leaves room for any late effect.
    script().Tap(screen, ScriptedInput::kNextFrame, 1, pointer);
    Frames(3);
  }
  /// Screen pixels of a point given in canvas units (the 1920 x 1080 reference).
  static Vec2 ScreenOf(Vec2 canvasPoint) { return Screen::CanvasToScreen(canvasPoint); }

  World world;
  Camera* camera = nullptr;
  Canvas* canvas = nullptr;
  std::vector<std::string> clicks;
};

/// The colour of the rendered pixel under a screen point (y up).
Color PixelAt(const Bitmap& img, Vec2 screen) {
  const int x = int(std::floor(screen.x));
  // Screen y grows upwards while bitmap rows count down from the top. In a 540-pixel image y =
  // 100.5 becomes row 439; y = 0 would give row 540, one past the end, which the clamp brings back
  // to 539.
  const int y = int(std::floor(float(img.height()) - screen.y));
  return img.ColorAt(std::clamp(x, 0, img.width() - 1), std::clamp(y, 0, img.height() - 1));
}

// Alpha is left out of the comparison. The default tolerance of 0.06, about 15 of 255 levels,
// allows for rounding and blending.
bool Near(Color a, Color b, float tol = 0.06f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

std::shared_ptr<Sprite> SolidSprite(Color c, int size, const std::string& name) {
  std::vector<uint32_t> px(size_t(size * size), PackColor(c));
  return Sprite::FromTexture(Texture::FromStraight(size, size, px.data()), name, 100);
}

}  // namespace

// ------------------------------------------------------------------ layout and placement

TEST(UiLayout, AnchorsPlaceInTheParentRectAndFollowItsResize) {
  // The same layout on the reference screen and on one of half its size: canvas units stay the
  // same, while positions in pixels scale with `k`, 1 and 0.5.
  for (Vec2 screen : {Vec2{1920, 1080}, Vec2{960, 540}}) {
    SCOPED_TRACE(screen.x);
    UiScene s(int(screen.x), int(screen.y));
    Object* panel = s.MakeRect(s.canvas->object(), "Panel", {0, 0}, {400, 300});
    Object* corner = s.world.CreateObject("Corner", panel);
    RectTransform* rt = corner->AddComponent<RectTransform>();
    // With the anchor and the pivot both at the top right, the anchored position is the offset
    // from the panel's top-right corner to the element's own.
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->sizeDelta = {100, 50};
    rt->SetAnchoredPosition({-20, -30});
    const float k = screen.x / 1920;  // screen pixels per canvas unit

    // Top-right corner of the panel (centred in the canvas), then 20 left and 30 down.
    Vec3 p = rt->position();
    // Canvas centre 960 plus half the panel, 200, minus 20 gives 1140 pixels on the large screen
    // and 570 on the small one.
    EXPECT_NEAR(p.x, (960 + 200 - 20) * k, 1e-3);
    EXPECT_NEAR(p.y, (540 + 150 - 30) * k, 1e-3);
    Vec3 corners[4];
    rt->GetWorldCorners(corners);
    // Corner 0 is the bottom left. The pivot is the top right, so the element's whole size of 100
    // x 50 lies to the left of it and below.
    EXPECT_NEAR(corners[0].x, (960 + 200 - 20 - 100) * k, 1e-3);
    EXPECT_NEAR(corners[0].y, (540 + 150 - 30 - 50) * k, 1e-3);

    // The parent grows: the element keeps its offset from the anchor.
    panel->GetComponent<RectTransform>()->sizeDelta = {600, 300};
    s.Frames(1);
    EXPECT_NEAR(rt->position().x, (960 + 300 - 20) * k, 1e-3);
    EXPECT_EQ(rt->anchoredPosition(), Vec2(-20, -30));

    // A move through the transform (a tween, a follower) becomes the new anchored position.
    corner->transform().SetPosition(rt->position() + Vec3{-10 * k, 0, 0});
    EXPECT_NEAR(rt->anchoredPosition().x, -30, 1e-3);

    // Stretch anchors with a negative sizeDelta: a margin inside the parent.
    Object* fill = s.world.CreateObject("Fill", panel);
    RectTransform* frt = fill->AddComponent<RectTransform>();
    frt->anchorMin = {0, 0};
    frt->anchorMax = {1, 1};
    // The size is the anchored span of the parent plus `sizeDelta`. The panel is 600 x 300 by now,
    // which leaves 560 x 280.
    frt->sizeDelta = {-40, -20};
    EXPECT_EQ(frt->size(), Vec2(560, 280));
  }
}

TEST(UiLayout, WorldSpaceElementsHaveInterfaceSizesAndWorldOffsets) {
  UiScene s(960, 540);
  Canvas* wc = s.MakeCanvas("WorldCanvas", 0, CanvasRenderMode::WorldSpace);
  wc->object()->GetComponent<RectTransform>()->sizeDelta = {1920, 1080};
  // At 0.01 world units per interface unit the 250 x 95 bubble is 2.5 x 0.95 in the world, while
  // positions set on the rect are plain world positions.
  wc->worldScale = 0.01f;
  Button* bubble = s.MakeButton(wc->object(), "Bubble", {0, 0}, {250, 95});
  s.Frames(1);

  // A bubble 1.9 world units above a character, sized 250 x 95 interface units.
  const Vec3 character{2, -1, 0};
  RectTransform* rt = bubble->object()->GetComponent<RectTransform>();
  rt->SetPosition(character + Vec3{0, 1.9f, 0});
  Vec3 c[4];
  rt->GetWorldCorners(c);
  // The bubble's centre is at (2, 0.9). Half its size, 1.25 x 0.475, gives x 0.75 to 3.25 and y
  // 0.425 to 1.375.
  EXPECT_NEAR(c[0].x, 2 - 1.25f, 1e-4);
  EXPECT_NEAR(c[0].y, 0.9f - 0.475f, 1e-4);
  EXPECT_NEAR(c[2].x, 2 + 1.25f, 1e-4);
  EXPECT_NEAR(c[2].y, 0.9f + 0.475f, 1e-4);
  // Drawn with the world, through the main camera.
  OffscreenRenderer offscreen(960, 540);
  const Bitmap& img = offscreen.Render(s.world);
  // (3.1, 1.3) lies just inside the top-right corner, and (3.4, 0.9) on the next line just beyond
  // the right edge at 3.25.
  EXPECT_TRUE(Near(PixelAt(img, s.camera->WorldToScreenPoint({3.1f, 1.3f, 0}).xy()), Color::White()));
  EXPECT_TRUE(Near(PixelAt(img, s.camera->WorldToScreenPoint({3.4f, 0.9f, 0}).xy()), kBackground));

  // World-space canvases take part in touch routing, through the camera.
  s.Tap(s.camera->WorldToScreenPoint({3.1f, 0.9f, 0}).xy());
  s.Tap(s.camera->WorldToScreenPoint({3.4f, 0.9f, 0}).xy());
  EXPECT_EQ(s.clicks, std::vector<std::string>{"Bubble"});

  // A screen-space element over a world point, and back (coins flying from a label to the world).
  Object* label = s.MakeRect(s.canvas->object(), "Label", {0, 0}, {100, 40});
  // The label sits on the screen canvas, so the character's world point is converted first. Going
  // on to screen pixels must then give the point at which the camera shows the character.
  label->GetComponent<RectTransform>()->SetPosition(s.canvas->GameWorldToUi(character));
  const Vec2 screen = s.canvas->UiToScreenPoint(label->transform().position());
  const Vec3 expect = s.camera->WorldToScreenPoint(character);
  EXPECT_NEAR(screen.x, expect.x, 1e-3);
  EXPECT_NEAR(screen.y, expect.y, 1e-3);
  const Vec3 back = s.canvas->UiToGameWorld(label->transform().position());
  EXPECT_NEAR(back.x, character.x, 1e-4);
  EXPECT_NEAR(back.y, character.y, 1e-4);
  // On a world canvas UI positions are world positions.
  EXPECT_EQ(wc->GameWorldToUi(character), character);
}

// ------------------------------------------------------------------ touch routing

TEST(UiRouting, TouchesGoToTheTopMostCatchingElement) {
  // Back covers canvas x 760..1160, Front (in Group) 960..1360, both y 340..740; Overlay's
  // full-screen Blocker (on its own canvas) is off unless a case turns it on.
  const Vec2 overlap{1060, 540}, backOnly{880, 540}, frontOnly{1260, 540}, label{800, 540};
  // `overUi` is kept apart from `clicked` because a touch can be caught by an element that does
  // nothing with it. The non-interactable button gives no click and still counts as interface.
  struct Case {
    const char* name;
    std::function<void(UiScene&)> setup;
    Vec2 at;
    const char* clicked;  // "" for none
    bool overUi;
  };
  // Both helpers look up objects by name when `setup` runs, which is after the loop has built that
  // case's scene.
  auto group = [](UiScene& s) { return s.world.FindObjectByName("Group")->GetComponent<CanvasGroup>(); };
  auto find = [](UiScene& s, const char* n) { return s.world.FindObjectByName(n); };
  const Case cases[] = {
      {"later sibling on top", [](UiScene&) {}, overlap, "Front", true},
      {"back alone", [](UiScene&) {}, backOnly, "Back", true},
      {"front alone", [](UiScene&) {}, frontOnly, "Front", true},
      {"a child graphic leads to its button", [](UiScene&) {}, label, "Back", true},
      {"nothing there", [](UiScene&) {}, {200, 200}, "", false},
      {"group not blocking: through to Back", [&](UiScene& s) { group(s)->blocksRaycasts = false; }, overlap, "Back", true},
      {"group not blocking: nothing under", [&](UiScene& s) { group(s)->blocksRaycasts = false; }, frontOnly, "", false},
      {"group not interactable: through", [&](UiScene& s) { group(s)->interactable = false; }, overlap, "Back", true},
      {"transparent group still catches", [&](UiScene& s) { group(s)->alpha = 0; }, overlap, "Front", true},
      {"nested group ignoring parents", [&](UiScene& s) {
         // The outer group lets touches through to Back. The inner one ignores its parents, so
         // Front is judged by the inner group's own settings and catches again.
         group(s)->blocksRaycasts = false;
         auto* inner = find(s, "Front")->AddComponent<CanvasGroup>();
         inner->ignoreParentGroups = true;
       }, overlap, "Front", true},
      {"raycast target off", [&](UiScene& s) { find(s, "Front")->GetComponent<Image>()->raycastTarget = false; }, overlap, "Back", true},
      {"inactive element", [&](UiScene& s) { find(s, "Front")->SetActive(false); }, overlap, "Back", true},
      {"non-interactable button still blocks", [&](UiScene& s) { find(s, "Front")->GetComponent<Button>()->interactable = false; }, overlap, "", true},
      {"blocker over everything", [&](UiScene& s) { s.MakeBlocker(10); }, backOnly, "", true},
      {"blocker not a target", [&](UiScene& s) { s.MakeBlocker(10)->raycastTarget = false; }, overlap, "Front", true},
      {"blocker on a lower canvas", [&](UiScene& s) { s.MakeBlocker(-1); }, overlap, "Front", true},
      {"blocker on a world canvas is under screen ones", [&](UiScene& s) {
         // Order 100 would beat every screen canvas here. Switching to world space puts the
         // blocker below them whatever its order. The position and size are set again because it
         // was placed as a screen canvas.
         Canvas* c = s.MakeBlocker(100)->object()->parent()->GetComponent<Canvas>();
         c->renderMode = CanvasRenderMode::WorldSpace;
         c->transform().SetPosition({0, 0, 0});
         c->object()->GetComponent<RectTransform>()->sizeDelta = {1920, 1080};
       }, overlap, "Front", true},
      {"higher canvas wins over a later one", [&](UiScene& s) {
         Canvas* top = s.MakeCanvas("Top", -5);
         // This button covers canvas x 1035 to 1085 and y 515 to 565, so it does lie under the tap
         // at (1060, 540). It was created last and still loses, because its canvas has the lower
         // order -5.
         s.MakeButton(top->object(), "Late", {100, 0}, {50, 50});
       }, overlap, "Front", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a scene of its own, so changes made by one `setup` cannot reach the next.
    UiScene s;
    Object* root = s.canvas->object();
    // Creation order is sibling order here: Back comes before Group, so Front, inside Group, lies
    // above Back where they overlap.
    Button* back = s.MakeButton(root, "Back", {0, 0}, {400, 400});
    // The label covers canvas x 760 to 860, around the "label" point at 800. It has no button
    // itself, so a touch on it has to climb to its parent Back.
    s.MakeImage(back->object(), "Label", {-150, 0}, {100, 50}, Color::Clear());
    Object* g = s.MakeRect(root, "Group", {200, 0}, {400, 400});
    g->AddComponent<CanvasGroup>();
    s.MakeButton(g, "Front", {0, 0}, {400, 400});
    c.setup(s);
    s.Frames(1);

    const Vec2 at = UiScene::ScreenOf(c.at);
    s.script().Tap(at);
    s.Frames(1);  // pressed
    // Asked while the pointer is still down. The first query uses the current pointer and the
    // second an explicit point; both have to agree with the case.
    EXPECT_EQ(s.world.System<EventSystem>().IsPointerOverUI(), c.overUi);
    EXPECT_EQ(s.world.System<EventSystem>().IsScreenPointOverUI(at), c.overUi);
    s.Frames(2);
    // The empty string stands for no click and turns into an empty list, so a stray click fails
    // the comparison too.
    const std::vector<std::string> want = *c.clicked ? std::vector<std::string>{c.clicked} : std::vector<std::string>{};
    EXPECT_EQ(s.clicks, want);
  }
}

TEST(UiRouting, AClickIsPressAndReleaseOverTheSameButton) {
  UiScene s;
  Button* a = s.MakeButton(s.canvas->object(), "A", {-300, 0}, {200, 200});
  s.MakeButton(s.canvas->object(), "B", {300, 0}, {200, 200});
  s.Frames(1);
  // A covers canvas x 560 to 760 and y 440 to 640. That makes `pa` its centre, `pa2` a second
  // point still inside it, and `pb` the centre of B.
  const Vec2 pa = UiScene::ScreenOf({660, 540}), pa2 = UiScene::ScreenOf({700, 560}), pb = UiScene::ScreenOf({1260, 540});

  s.script().Drag(pa, pb, 3);  // press on A, release on B
  // Enough frames for the drag to reach its release. Neither button may click: A lost the touch
  // before the release, and B never had the press.
  s.Frames(6);
  EXPECT_TRUE(s.clicks.empty());
  s.script().Drag(pa, pa2, 2);  // a slide that stays on A
  s.Frames(5);
  EXPECT_EQ(s.clicks, std::vector<std::string>{"A"});

  // The pressed tint shows while the touch is down, and goes with the release.
  s.script().Tap(pa, ScriptedInput::kNextFrame, 3);
  s.Frames(2);
  EXPECT_TRUE(a->isPressed());
  EXPECT_EQ(a->graphic()->tint(), a->pressedColor);
  s.Frames(3);
  EXPECT_FALSE(a->isPressed());
  EXPECT_EQ(a->graphic()->tint(), a->normalColor);
  a->interactable = false;
  // The tint is brought up to date by the next frame, not at the moment the flag is changed.
  s.Frames(1);
  EXPECT_EQ(a->graphic()->tint(), a->disabledColor);
}

TEST(UiRouting, ScriptedTapsClickOnTheirReleaseFrameWhateverThePointer) {
  // `Both` sends the tap as touch and as mouse together, which must still count as a single click.
  for (auto pointer : {ScriptedInput::Pointer::Both, ScriptedInput::Pointer::Touch, ScriptedInput::Pointer::Mouse}) {
    SCOPED_TRACE(int(pointer));
    UiScene s;
    s.MakeButton(s.canvas->object(), "Play", {0, 0}, {300, 120});
    s.script().Tap({960, 540}, ScriptedInput::kNextFrame, 1, pointer);
    s.Frames(1);
    EXPECT_TRUE(s.clicks.empty()) << "clicked on the press frame";
    s.Frames(1);
    EXPECT_EQ(s.clicks, std::vector<std::string>{"Play"});
    // These frames would bring out a second click, for example one from the mouse side of a tap
    // already handled as a touch.
    s.Frames(3);
    EXPECT_EQ(s.clicks.size(), 1u);
  }
}

TEST(UiButton, ListenersComeOffOneByOneOrAllAtOnce) {
  UiScene s;
  Button* b = s.MakeButton(s.canvas->object(), "Button", {0, 0}, {300, 120});
  // Removes the listener added by `MakeButton`, leaving those registered below.
  b->onClick.RemoveAllListeners();
  std::vector<int> calls;
  b->onClick.AddListener([&] { calls.push_back(1); });
  const EventListenerId two = b->onClick.AddListener([&] { calls.push_back(2); });
  b->onClick.AddListener([&] { calls.push_back(3); });
  // The result tells whether the listener was still there, so removing it a second time returns
  // false.
  EXPECT_TRUE(b->onClick.RemoveListener(two));
  EXPECT_FALSE(b->onClick.RemoveListener(two));
  s.Tap({960, 540});
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));

  // A listener that removes a later one during the click: the later one no longer runs.
  calls.clear();
  b->onClick.RemoveAllListeners();
  // Declared ahead of the first listener, which captures it by reference. The real id is filled in
  // below, before any click can read it.
  EventListenerId later = 0;
  b->onClick.AddListener([&] {
    calls.push_back(4);
    b->onClick.RemoveListener(later);
  });
  later = b->onClick.AddListener([&] { calls.push_back(5); });
  s.Tap({960, 540});
  // On the second tap the first listener removes an id that is already gone. That must do no harm,
  // and 4 is logged once per tap.
  s.Tap({960, 540});
  EXPECT_EQ(calls, (std::vector<int>{4, 4}));

  calls.clear();
  b->onClick.RemoveAllListeners();
  s.Tap({960, 540});
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(b->onClick.listenerCount(), 0);
}

// ------------------------------------------------------------------ text

TEST(UiRichText, TagsSplitIntoStyledSpans) {
  const TextStyle base{Color::White(), false};
  struct Case {
    const char* text;
    std::vector<std::string> spans;  // text, or "#N" for sprite N
  };
  // Text that is no valid tag stays as written and does not split the span. This covers a bare
  // "<", a closing tag without an opening one, an unknown tag, and known tags with unusable
  // values.
  const Case cases[] = {
      {"<sprite=0> 100", {"#0", " 100"}},
      {"a<color=#ff0000>b</color>c", {"a", "b", "c"}},
      {"<b>x</b><sprite index=3>", {"x", "#3"}},
      {"1 < 2 </color> <i>", {"1 < 2 </color> <i>"}},
      {"<sprite=x><color=nope>", {"<sprite=x><color=nope>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> got;
    for (const RichSpan& s : ParseRichText(c.text, base, true))
      got.push_back(s.sprite >= 0 ? "#" + std::to_string(s.sprite) : s.text);
    EXPECT_EQ(got, c.spans);
  }
  // Styles nest: the "c" inside the bold tag is bold and keeps the red of the colour tag around
  // it.
  const auto spans = ParseRichText("a<color=#ff0000>b<b>c</b></color>", base, true);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[1].style.color, Color(1, 0, 0, 1));
  EXPECT_TRUE(spans[2].style.bold);
  EXPECT_EQ(spans[2].style.color, Color(1, 0, 0, 1));
  // With tags switched off, the markup comes through as ordinary text.
  EXPECT_EQ(ParseRichText("<b>x</b>", base, false)[0].text, "<b>x</b>");
}

TEST(UiText, WrapsToItsRectAndFitsWithAutoSize) {
  UiScene s;
  Text* t = s.MakeRect(s.canvas->object(), "Text", {0, 0}, {300, 400})->AddComponent<Text>();
  t->fontSize = 40;
  t->text = "one two three four five six";
  const Text::Layout wrapped = t->Measure();
  EXPECT_GT(wrapped.lineCount, 1);
  // Half a unit of slack for rounding in glyph widths; the same is allowed for the height further
  // down.
  for (const Rect& line : wrapped.lines) EXPECT_LE(line.width, 300.5f);
  t->wrap = false;
  EXPECT_EQ(t->Measure().lineCount, 1);
  EXPECT_GT(t->Measure().width, 300);

  t->wrap = true;
  t->autoSize = true;
  t->fontSizeMin = 8;
  t->fontSizeMax = 200;
  const Text::Layout fit = t->Measure();
  EXPECT_LE(fit.height, 400.5f);
  // One size larger, with auto-size off, has to overflow the 400-unit height. Checking that the
  // text fits would not be enough, since any tiny size would pass.
  t->fontSize = fit.fontSize + 1;
  t->autoSize = false;
  EXPECT_GT(t->Measure().height, 400) << "a larger size would still have fitted";
}

TEST(UiText, InlineSpriteIsMeasuredAndDrawnWhereTheTagIs) {
  UiScene s(960, 540);
  OffscreenRenderer offscreen(960, 540);
  Text* t = s.MakeRect(s.canvas->object(), "Bet", {0, 0}, {800, 200})->AddComponent<Text>();
  t->fontSize = 80;
  t->verticalAlignment = VerticalAlignment::Middle;
  t->spriteSheet = {SpriteRef(SolidSprite(kCoin, 32, "coin"))};
  t->text = "<sprite=0><color=#ff0000>100</color>";

  // The same size and weight as the text component uses, so the width of the digits can be
  // measured apart from the layout under test.
  const std::shared_ptr<Font> font = Font::Get("", 80, false);
  ASSERT_TRUE(font) << "the DejaVu fonts (fonts-dejavu-core) are needed";
  const Text::Layout layout = t->Measure();
  ASSERT_EQ(layout.sprites.size(), 1u);
  const Rect coin = layout.sprites[0].rect;
  EXPECT_FLOAT_EQ(coin.width, 80);  // one font size tall, square like its sprite
  EXPECT_FLOAT_EQ(coin.height, 80);
  EXPECT_FLOAT_EQ(coin.x, -400);     // left aligned in the 800-unit rect
  // The icon takes 80 units, and the plain width of "100" follows it without a gap.
  EXPECT_NEAR(layout.width, 80 + float(font->Measure("100")), 0.5f);

  s.Frames(1);
  const Bitmap& img = offscreen.Render(s.world);
  const Transform& tr = t->transform();
  // Layout rects are in the text's local units. The transform turns them into screen pixels, two
  // units to a pixel on this 960-wide screen.
  auto screenOf = [&](Vec2 local) { return tr.TransformPoint(local).xy(); };
  EXPECT_TRUE(Near(PixelAt(img, screenOf({coin.x + coin.width / 2, coin.y + coin.height / 2})), kCoin));
  EXPECT_TRUE(Near(PixelAt(img, screenOf({coin.x - 20, coin.y + coin.height / 2})), kBackground));
  // The digits follow the icon, in red; no coin colour there.
  int red = 0, coinColoured = 0;
  // Steps of one unit visit each pixel about four times, so the 200 below counts samples and not
  // pixels. Starting two units past the icon keeps its blended edge out of the count.
  for (float x = coin.x + coin.width + 2; x < coin.x + layout.width; x += 1)
    for (float y = coin.y; y < coin.y + coin.height; y += 1) {
      const Color c = PixelAt(img, screenOf({x, y}));
      if (c.r > 0.8f && c.g < 0.2f) ++red;
      if (Near(c, kCoin)) ++coinColoured;
    }
  EXPECT_GT(red, 200);
  EXPECT_EQ(coinColoured, 0);

  // Rendering is cached: frames and fades do not rasterise again, a new text does.
  EXPECT_EQ(t->rasterCount(), 1);
  offscreen.Render(s.world);
  // Fading is applied when the cached picture is drawn, so a new alpha must not cause another
  // rasterisation, while the new string further down must.
  t->color.a = 0.5f;
  offscreen.Render(s.world);
  EXPECT_EQ(t->rasterCount(), 1);
  t->text = "<sprite=0>200";
  offscreen.Render(s.world);
  EXPECT_EQ(t->rasterCount(), 2);
}

// ------------------------------------------------------------------ image fill

TEST(UiImage, FillAmountShowsThePartFromItsOrigin) {
  // A 400 x 400 red image at the centre; sample points are offsets from its centre (canvas units).
  const Vec2 L{-150, 0}, Lin{-50, 0}, R{150, 0}, B{0, -150}, Bin{0, -50}, T{0, 150};
  const Vec2 BL{-100, -100}, BR{100, -100}, TL{-100, 100}, TR{100, 100};
  // `origin` is read according to the method: 0 is left for horizontal and bottom for vertical and
  // radial fills, 1 is the opposite side for the two straight ones, and radial fills use 2 for top
  // and 3 for left.
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    std::vector<Vec2> filled, empty;
  };
  // A quarter from the left fills x from -200 to -100, so L at -150 is red and Lin at -50 is not.
  // Clockwise from the bottom leads to the left, so a radial quarter covers BL, and three quarters
  // from the left leave just BL empty.
  const Case cases[] = {
      {"horizontal from left", FillMethod::Horizontal, 0, true, 0.25f, {L}, {Lin, R}},
      {"horizontal from right", FillMethod::Horizontal, 1, true, 0.5f, {R}, {L}},
      {"vertical from bottom", FillMethod::Vertical, 0, true, 0.25f, {B}, {Bin, T}},
      {"vertical from top", FillMethod::Vertical, 1, true, 0.5f, {T}, {B}},
      {"radial from bottom, clockwise", FillMethod::Radial360, 0, true, 0.25f, {BL}, {BR, TL, TR}},
      {"radial from bottom, counter-clockwise", FillMethod::Radial360, 0, false, 0.25f, {BR}, {BL, TR}},
      {"radial half from top", FillMethod::Radial360, 2, true, 0.5f, {TR, BR}, {TL, BL}},
      {"radial three quarters from left", FillMethod::Radial360, 3, true, 0.75f, {TL, TR, BR}, {BL}},
      {"empty", FillMethod::Radial360, 0, true, 0, {}, {BL, BR, TL, TR}},
      {"full", FillMethod::Horizontal, 0, true, 1, {L, R, T, B}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene s(960, 540);
    OffscreenRenderer offscreen(960, 540);
    Image* img = s.MakeImage(s.canvas->object(), "Fill", {0, 0}, {400, 400}, {1, 0, 0, 1});
    img->type = ImageType::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    s.Frames(1);
    const Bitmap& bmp = offscreen.Render(s.world);
    // Adding the canvas centre turns the offsets into canvas points, which `ScreenOf` then maps to
    // pixels of the half-size screen.
    for (Vec2 p : c.filled)
      EXPECT_TRUE(Near(PixelAt(bmp, UiScene::ScreenOf(Vec2{960, 540} + p)), {1, 0, 0, 1})) << p.x << ", " << p.y;
    for (Vec2 p : c.empty)
      EXPECT_TRUE(Near(PixelAt(bmp, UiScene::ScreenOf(Vec2{960, 540} + p)), kBackground)) << p.x << ", " << p.y;
  }
}

TEST(UiImage, GroupAlphaAndPressTintMultiplyTheColour) {
  UiScene s(960, 540);
  OffscreenRenderer offscreen(960, 540);
  Object* panel = s.MakeRect(s.canvas->object(), "Panel", {0, 0}, {400, 400});
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Object* inner = s.MakeRect(panel, "Inner", {0, 0}, {400, 400});
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Image* img = s.MakeImage(inner, "Img", {0, 0}, {400, 400}, {1, 1, 1, 1});
  // The red tint removes green and blue, and the two nested groups leave 0.5 * 0.5 = 0.25 of the
  // red over the black background.
  img->SetTint({1, 0, 0, 1});
  s.Frames(1);
  const Color c = PixelAt(offscreen.Render(s.world), UiScene::ScreenOf({960, 540}));
  EXPECT_TRUE(Near(c, {0.25f, 0, 0, 1}, 0.02f)) << c.r << " " << c.g << " " << c.b;
}

// ------------------------------------------------------------------ input field and drop-down

TEST(UiWidgets, InputFieldTakesFilteredTextAndEndsEditOnFocusLoss) {
  UiScene s;
  Object* o = s.MakeImage(s.canvas->object(), "Field", {0, 0}, {400, 80})->object();
  Text* shown = s.MakeRect(o, "Text", {0, 0}, {380, 70})->AddComponent<Text>();
  // Keeps the text, which covers most of the field, from catching the tap, so that it reaches the
  // image below.
  shown->raycastTarget = false;
  InputField* field = o->AddComponent<InputField>();
  field->textComponent = shown;
  field->contentType = InputContentType::IntegerNumber;
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

  // The integer filter drops the "x" and keeps the leading minus, also for text set from code.
  field->SetText("-4x2");
  EXPECT_EQ(field->text(), "-42");
  s.Tap({960, 540});
  EXPECT_TRUE(field->isFocused());
  // The caret is added to the displayed text while the field has the focus; `field->text()` stays
  // without it.
  EXPECT_EQ(shown->text, "-42|");
  // The text is typed at the end. The "a" is not a digit and the "-" is no longer in first place,
  // so both are dropped and "13" follows "-42".
  s.world.System<EventSystem>().QueueTextInput("1a-3");
  s.Frames(2);
  EXPECT_EQ(field->text(), "-4213");
  // Typing does not end the edit. The event comes with the loss of focus and carries the final
  // text.
  EXPECT_TRUE(ended.empty());
  s.Tap({100, 100});  // a press elsewhere takes the focus away
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"-4213"});
  EXPECT_EQ(shown->text, "-4213");
}

TEST(UiWidgets, DropdownOptionsAreReplacedAndChosenByTaps) {
  UiScene s;
  Object* o = s.MakeImage(s.canvas->object(), "Dropdown", {0, 200}, {400, 80})->object();
  Text* caption = s.MakeRect(o, "Caption", {0, 0}, {380, 70})->AddComponent<Text>();
  Dropdown* d = o->AddComponent<Dropdown>();
  d->captionText = caption;
  d->AddOptions(std::vector<std::string>{"old"});
  std::vector<int> changes;
  d->onValueChanged.AddListener([&](int v) { changes.push_back(v); });

  // The "old" option has to vanish completely: the caption goes to the first new option and the
  // open list has exactly three rows.
  d->ClearOptions();
  d->AddOptions(std::vector<std::string>{"Level 1", "Level 2", "Level 3"});
  EXPECT_EQ(caption->text, "Level 1");
  s.Frames(1);
  const Vec2 at = s.canvas->UiToScreenPoint(o->transform().position());
  s.Tap(at);
  ASSERT_TRUE(d->isExpanded());
  ASSERT_EQ(d->listObject()->childCount(), 3);
  // The rows exist while the list is open, so the third one's position is read from the live list
  // object.
  const Vec3 third = d->listObject()->GetChild(2)->GetComponent<RectTransform>()->worldCenter();
  s.Tap(s.canvas->UiToScreenPoint(third));
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(d->value(), 2);
  EXPECT_EQ(caption->text, "Level 3");
  // One entry for the chosen index 2. Replacing the options and showing "Level 1" did not count as
  // a change made by the user.
  EXPECT_EQ(changes, std::vector<int>{2});

  // A tap outside an open list closes it and chooses nothing.
  s.Tap(at);
  ASSERT_TRUE(d->isExpanded());
  s.Tap({100, 1000});
  EXPECT_FALSE(d->isExpanded());
  EXPECT_EQ(changes, std::vector<int>{2});
}

TEST(UiTweens, FillAmountAndFadesRunOnTheTweenClockAndStopWithTheirTarget) {
  UiScene s;
  Image* bar = s.MakeImage(s.canvas->object(), "Bar", {0, 0}, {400, 40});
  bar->type = ImageType::Filled;
  bar->fillAmount = 0;
  CanvasGroup* group = bar->object()->AddComponent<CanvasGroup>();
  Tweens::FillAmount(bar, 1, 1.0f);
  Tweens::Fade(Ref<Graphic>(bar), 0.0f, 1.0f);
  Tweens::Fade(group, 0.5f, 1.0f);
  s.Frames(31);  // the tweens start on the first update, then run half a second
  // The frames cover about 0.52 of each one-second tween, which the tolerances allow for. The
  // group fades from 1 to 0.5 and is therefore near 0.75 half way.
  EXPECT_NEAR(bar->fillAmount, 0.5f, 0.03f);
  EXPECT_NEAR(bar->color.a, 0.5f, 0.03f);
  EXPECT_NEAR(group->alpha, 0.75f, 0.02f);
  // The bar and its group go together in the middle of all three tweens, which have to stop
  // instead of writing to destroyed components.
  s.world.Destroy(bar->object());
  s.Frames(60);  // no write to the destroyed image
}

TEST(UiSceneFile, WidgetsLoadFromSceneFilesByTheirFieldNames) {
  // This test loads its own world without a `UiScene`, so it sets the screen to its default size
  // itself. The pixel positions below depend on that.
  Screen::ResetSize();
  World world;
  // References are written as object names: "Play" as target graphic means the image on the
  // button's own object. Enums are written as numbers, and `renderMode` 1 makes Bubbles a
  // world-space canvas.
  const char* text = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera"}]},
    {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 5}],
     "children": [
       {"name": "Play",
        "components": [
          {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
           "sizeDelta": [300, 120], "anchoredPosition": [-40, 40]},
          {"type": "Image", "color": [0.2, 0.6, 1, 1]},
          {"type": "Button", "targetGraphic": "Play"}],
        "children": [
          {"name": "Label", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Text", "text": "<sprite=0> 5", "fontSize": 48, "horizontalAlignment": 1,
             "verticalAlignment": 1, "spriteSheet": ["Builtin/Circle"], "raycastTarget": false}]}]},
       {"name": "Modes", "components": [
          {"type": "RectTransform", "sizeDelta": [300, 60]},
          {"type": "Dropdown", "options": [{"text": "Main"}, {"text": "Side"}], "value": 1}]}]},
    {"name": "Bubbles", "components": [
       {"type": "RectTransform", "sizeDelta": [1920, 1080]},
       {"type": "Canvas", "renderMode": 1, "worldScale": 0.01, "worldCamera": "Main Camera"},
       {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": false}]}
  ]})";
  std::vector<std::string> errors;
  auto desc = SceneFile::Parse(text, "ui.json", errors);
  ASSERT_TRUE(desc) << (errors.empty() ? "" : errors[0]);
  SceneLoadResult r = SceneFile::Build(*desc, world);
  ASSERT_TRUE(r.ok()) << r.errors[0];
  int clicks = 0;
  Button* play = world.FindObjectByName("Play")->GetComponent<Button>();
  play->onClick.AddListener([&] { ++clicks; });
  world.Step(kFrame);

  // Bottom-right corner, 40 units in from each edge; the pivot is the rect's bottom-right.
  EXPECT_EQ(play->transform().position().xy(), Vec2(1880, 40));
  EXPECT_EQ(world.FindObjectByName("Label")->GetComponent<Text>()->Measure().sprites.size(), 1u);
  EXPECT_EQ(world.FindObjectByName("Modes")->GetComponent<Dropdown>()->value(), 1);
  Canvas* bubbles = world.FindObjectByName("Bubbles")->GetComponent<Canvas>();
  // The camera was given by name in the file, so this shows that the name was resolved to the
  // component and not just stored.
  EXPECT_EQ(bubbles->eventCamera(), world.FindObjectByName("Main Camera")->GetComponent<Camera>());
  EXPECT_EQ(bubbles->transform().localScale().x, 0.01f);

  // The button reaches 300 units left of x = 1880 and 120 up from y = 40, so this tap hits its
  // centre at (1730, 100).
  world.System<InputSystem>().scripted().Tap({1880 - 150, 100});
  for (int i = 0; i < 3; ++i) world.Step(kFrame);
  EXPECT_EQ(clicks, 1);
}
