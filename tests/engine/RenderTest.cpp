// Rendering: cameras and screen conversions, sprites and their sorting, vector sprites, lines,
// particles, the software, SDL and window back ends, and the screenshot run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSinks.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/VectorArt.h"

// Checks drawing by building a small world, rendering it and reading single pixels back at places
// worked out from the camera's scale. Most tests run on a fixture that makes a fresh world with a
// main camera and an offscreen renderer, and that resets the static screen size and sorting layers
// around each test. Derived fixtures add a temporary sprite directory with a captured log, or
// helpers to set up and step particle systems. The back-end tests send scenes through several
// renderers and compare the results, and the window test runs in a forked child that reports over
// a pipe. Library settings and the log sink are process-wide, so a test that changes them has to
// put them back.
extern char** environ;

using namespace engine;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
// 0.2 is exactly 51 of 255, so the grey survives rounding to eight bits. It also differs from
// black, which lets the tests tell an empty game area from a letterbox bar.
constexpr Color kBackground{0.2f, 0.2f, 0.2f, 1};

// 320 x 180 keeps the tests fast: with the default camera one world unit is 18 pixels.
constexpr int kW = 320, kH = 180;

/// A sprite of one colour, `units` world units square.
std::shared_ptr<Sprite> SolidSprite(Color c, float units = 1, std::string name = "solid") {
  // The raster is 8 x 8 texels whatever the size; the pixels per unit make the difference. For
  // `units` = 2 that is 8 / 2 = 4 texels per unit, so 8 texels cover 2 units. `units` is a divisor
  // and must not be zero.
  std::vector<uint32_t> px(64, PackColor(c));
  return Sprite::FromTexture(Texture::FromStraight(8, 8, px.data()), std::move(name), 8 / units);
}

/// Left half `left`, right half `right`.
std::shared_ptr<Sprite> SplitSprite(Color left, Color right) {
  std::vector<uint32_t> px(64);
  // Columns 0 to 3 take `left` and 4 to 7 take `right`. At 8 texels per unit the sprite is one
  // unit wide and the colours meet at its centre.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) px[size_t(y * 8 + x)] = PackColor(x < 4 ? left : right);
  return Sprite::FromTexture(Texture::FromStraight(8, 8, px.data()), "split", 8);
}

::testing::AssertionResult PixelIs(const Bitmap& img, int x, int y, Color want, float tol = 1.5f / 255) {
  // The bounds are tested before the pixel is read, so a wrongly computed position gives a
  // readable failure and not a read beyond the image.
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is outside the image";
  // Alpha is left out of the comparison and of the message. The default tolerance of 1.5 / 255
  // forgives one step of an eight-bit channel, but not two.
  Color got = img.ColorAt(x, y);
  if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol && std::fabs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", "
                                       << got.b << "), expected (" << want.r << ", " << want.g << ", " << want.b << ")";
}

// Base of the rendering tests. The main camera lives in `world`, and `camera` is a plain pointer
// to it, so it must not be used once a test has destroyed that object. Each picture is checked
// before the same renderer is asked for the next one; keep to that order, since both calls go
// through the one `offscreen`.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen size is static state, set here to match the test target and undone in TearDown,
    // so that neither it nor a changed layer order reaches the next test.
    Screen::SetSize(kW, kH);
    SortingLayers::ResetDefaults();
    camera = Camera::CreateMain(world);
    camera->backgroundColor = kBackground;
  }
  void TearDown() override {
    Screen::ResetSize();
    SortingLayers::ResetDefaults();
  }
  // Makes an object with one renderer and returns the renderer, so that a test can change it
  // further. `pos` is set as a local position, which is the world position as long as `parent` is
  // null.
  SpriteRenderer* AddSprite(Vec3 pos, std::shared_ptr<const Sprite> sprite, const std::string& layer = "Default",
                            int order = 0, Object* parent = nullptr) {
    // Objects made by successive calls follow each other in creation order, which decides what is
    // on top when layer and order are equal.
    Object* o = world.CreateObject("sprite", parent);
    o->transform().SetLocalPosition(pos);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(sprite));
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    return r;
  }
  const Bitmap& Render() { return offscreen.Render(world); }
  /// Device pixel under a world point (for the main camera and the test target).
  std::pair<int, int> PixelOf(Vec3 world) {
    // The size passed here has to be that of the picture being read. Tests that render into
    // another size work out their pixels by hand.
    Vec3 d = camera->WorldToDevice(kW, kH).Apply(world);
    // Rounds down and not towards zero: a point at -0.5 becomes pixel -1, which PixelIs reports as
    // outside, where a plain cast would give the valid pixel 0.
    return {int(std::floor(d.x)), int(std::floor(d.y))};
  }

  World world;
  Camera* camera = nullptr;
  OffscreenRenderer offscreen{kW, kH};
};

// ------------------------------------------------------------------ sprites and sorting

TEST_F(RenderTest, SpriteCentreHasItsColourAndTheRestIsBackground) {
  AddSprite({0, 0, 0}, SolidSprite(kRed, 2));
  const Bitmap& img = Render();
  ASSERT_EQ(img.width(), kW);
  // The centre is pixel 160, so the sprite covers 142 up to 178. The probes at 143 and 177 lie
  // just inside and the one at 141 just outside, which catches a scale that is off by a pixel or
  // two.
  EXPECT_TRUE(PixelIs(img, kW / 2, kH / 2, kRed));
  // One unit is 18 pixels: the 2-unit sprite spans 36 pixels around the centre.
  EXPECT_TRUE(PixelIs(img, kW / 2 - 17, kH / 2, kRed));
  EXPECT_TRUE(PixelIs(img, kW / 2 + 17, kH / 2, kRed));
  EXPECT_TRUE(PixelIs(img, kW / 2 - 19, kH / 2, kBackground));
  EXPECT_TRUE(PixelIs(img, 2, 2, kBackground));
}

TEST_F(RenderTest, DrawOrderIsLayerThenOrderThenCreation) {
  // Two sprites are put on the same spot, the first red and the second blue, so the colour of the
  // centre pixel tells which was drawn last.
  struct Case {
    const char* name;
    const char* firstLayer;
    int firstOrder;
    const char* secondLayer;
    int secondOrder;
    bool firstOnTop;
  };
  const Case cases[] = {
      {"Gameplay over Background despite its order", "Gameplay", -5, "Background", 10, true},
      {"Background under Gameplay whatever made first", "Background", 0, "Gameplay", 0, false},
      {"higher order on top in one layer", "Gameplay", 3, "Gameplay", 2, true},
      {"creation order breaks ties", "Gameplay", 1, "Gameplay", 1, false},
      {"unknown layer ranks like Default", "NoSuchLayer", 0, "Background", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own world, so sprites of an earlier case can't cover the result. The main
    // camera has to be made again for it.
    World w;
    Camera::CreateMain(w)->backgroundColor = kBackground;
    auto add = [&](Color col, const char* layer, int order) {
      auto* r = w.CreateObject("s")->AddComponent<SpriteRenderer>();
      r->SetSprite(SolidSprite(col));
      r->sortingLayerName = layer;
      r->sortingOrder = order;
    };
    add(kRed, c.firstLayer, c.firstOrder);
    add(kBlue, c.secondLayer, c.secondOrder);
    const Bitmap& img = offscreen.Render(w);
    EXPECT_TRUE(PixelIs(img, kW / 2, kH / 2, c.firstOnTop ? kRed : kBlue));
  }
}

TEST_F(RenderTest, SortingLayerOrderComesFromSortingLayers) {
  // The list runs from bottom to top: Back comes after Front, so the blue sprite covers the red
  // one. The fixture's TearDown restores the default order.
  SortingLayers::SetOrder({"Default", "Front", "Back"});
  AddSprite({0, 0, 0}, SolidSprite(kRed), "Front");
  AddSprite({0, 0, 0}, SolidSprite(kBlue), "Back");
  EXPECT_TRUE(PixelIs(Render(), kW / 2, kH / 2, kBlue));
}

TEST_F(RenderTest, DisabledInactiveAndDestroyedRenderersDoNotDraw) {
  auto* a = AddSprite({-3, 0, 0}, SolidSprite(kRed));
  auto* b = AddSprite({0, 0, 0}, SolidSprite(kRed));
  auto* c = AddSprite({3, 0, 0}, SolidSprite(kRed));
  a->SetEnabled(false);
  b->object()->SetActive(false);
  // The order of the calls matters: the picture is taken before the world is stepped, to prove
  // that a destroyed object stops drawing at once and not when the frame ends.
  world.Destroy(c->object());  // gone from this moment, even before the end of the frame
  const Bitmap& img = Render();
  for (float x : {-3.0f, 0.0f, 3.0f}) {
    auto [px, py] = PixelOf({x, 0, 0});
    EXPECT_TRUE(PixelIs(img, px, py, kBackground)) << "x = " << x;
  }
  world.Step(1 / 60.0f);
  // Counts the renderers the system still holds. Disabled and inactive ones have left it as well
  // as the destroyed one, so enabling `a` afterwards must register it again before it can be
  // drawn.
  EXPECT_EQ(world.System<RenderSystem>().rendererCount(), 0u);
  a->SetEnabled(true);
  auto [px, py] = PixelOf({-3, 0, 0});
  EXPECT_TRUE(PixelIs(Render(), px, py, kRed));
}

TEST_F(RenderTest, NegativeScaleAndFlipMirrorTheSprite) {
  auto* r = AddSprite({0, 0, 0}, SplitSprite(kRed, kBlue));
  // The sprite is 18 pixels wide, 9 on each side of the centre, so 5 pixels left and right fall
  // well inside its two halves.
  const int left = kW / 2 - 5, right = kW / 2 + 5;
  const Bitmap& plain = Render();
  EXPECT_TRUE(PixelIs(plain, left, kH / 2, kRed));
  EXPECT_TRUE(PixelIs(plain, right, kH / 2, kBlue));
  r->transform().SetLocalScale({-1, 1, 1});
  const Bitmap& mirrored = Render();
  EXPECT_TRUE(PixelIs(mirrored, left, kH / 2, kBlue));
  EXPECT_TRUE(PixelIs(mirrored, right, kH / 2, kRed));
  r->flipX = true;  // flip and negative scale cancel out
  EXPECT_TRUE(PixelIs(Render(), left, kH / 2, kRed));
}

TEST_F(RenderTest, PivotAndPixelsPerUnitPlaceTheSprite) {
  // 8 texels at 4 per unit: 2 units, pivot at the bottom-left corner.
  std::vector<uint32_t> px(64, PackColor(kGreen));
  // Built directly and not through FromTexture, to give a pivot of its own. Pivot (0, 0) puts the
  // object's position at the lower-left corner, so the sprite covers 0 to 2 units in both
  // directions; the probes at -0.3 and 2.2 fall just outside.
  auto sprite = std::make_shared<Sprite>("corner", Texture::FromStraight(8, 8, px.data()), Rect{0, 0, 8, 8},
                                         Vec2{0, 0}, 4.0f);
  AddSprite({0, 0, 0}, sprite);
  const Bitmap& img = Render();
  auto [x0, y0] = PixelOf({0.5f, 0.5f, 0});
  auto [x1, y1] = PixelOf({1.9f, 1.9f, 0});
  auto [x2, y2] = PixelOf({-0.3f, 1.0f, 0});
  auto [x3, y3] = PixelOf({2.2f, 1.0f, 0});
  EXPECT_TRUE(PixelIs(img, x0, y0, kGreen));
  EXPECT_TRUE(PixelIs(img, x1, y1, kGreen));
  EXPECT_TRUE(PixelIs(img, x2, y2, kBackground));
  EXPECT_TRUE(PixelIs(img, x3, y3, kBackground));
}

TEST_F(RenderTest, ColourTintsAndAlphaBlends) {
  // A one-colour sprite (drawn as a fill) and a two-colour one (sampled): the same results.
  auto* solid = AddSprite({-3, 0, 0}, SolidSprite(Color::White(), 2));
  auto* split = AddSprite({3, 0, 0}, SplitSprite(Color::White(), kBlue));
  // Scaled to 2 units, the split sprite covers x from 2 to 4 with its white half from 2 to 3, so
  // the probe at 2.5 is clear of the blue half and of the filtered seam between them.
  split->transform().SetLocalScale({2, 2, 1});
  auto [sx, sy] = PixelOf({-3, 0, 0});
  auto [tx, ty] = PixelOf({2.5f, 0, 0});  // the white half
  struct Case {
    Color tint, expected;
  };
  // Expected values are tint * alpha + background * (1 - alpha). White at 0.5 gives 0.5 + 0.2 *
  // 0.5 = 0.6; red at 0.25 gives 0.25 + 0.15 = 0.4 in red and 0.15 in the other channels. Alpha 0
  // has to leave the background untouched.
  const Case cases[] = {
      {{1, 1, 0, 1}, {1, 1, 0, 1}},
      {{1, 1, 1, 0.5f}, {0.6f, 0.6f, 0.6f, 1}},
      {{1, 0, 0, 0.25f}, {0.4f, 0.15f, 0.15f, 1}},
      {{1, 1, 1, 0}, kBackground},
  };
  for (const Case& c : cases) {
    solid->color = split->color = c.tint;
    const Bitmap& img = Render();
    // Twice the usual tolerance, because tinting, premultiplying and blending can each round to
    // eight bits.
    EXPECT_TRUE(PixelIs(img, sx, sy, c.expected, 3.0f / 255)) << "solid, alpha " << c.tint.a;
    EXPECT_TRUE(PixelIs(img, tx, ty, c.expected, 3.0f / 255)) << "sampled, alpha " << c.tint.a;
  }
}

TEST_F(RenderTest, SlicedKeepsBordersAndTiledRepeats) {
  // 12 x 12 texels: a 4-texel blue frame around a red centre, 4 texels per unit.
  std::vector<uint32_t> px(144);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) px[size_t(y * 12 + x)] = PackColor(x >= 4 && x < 8 && y >= 4 && y < 8 ? kRed : kBlue);
  // 12 texels at 4 per unit make the sprite 3 units wide by nature, and each border of 4 texels is
  // 1 unit. All the positions below follow from these two numbers.
  auto framed = std::make_shared<Sprite>("framed", Texture::FromStraight(12, 12, px.data()), Rect{0, 0, 12, 12},
                                         Vec2{0.5f, 0.5f}, 4.0f, Border{4, 4, 4, 4});
  auto* r = AddSprite({0, 0, 0}, framed);
  r->drawMode = SpriteDrawMode::Sliced;
  // The rectangle covers x from -4 to 4 and y from -2 to 2, with the pivot in its middle. If the
  // whole sprite were simply stretched, the side frames would be 8 / 3 units wide, and the probe
  // at x = -2.5 would read blue.
  r->size = {8, 4};
  const Bitmap& sliced = Render();
  // Borders stay one unit wide: blue up to 1 unit inside the edges, red beyond.
  auto at = [&](float x, float y) { return PixelOf({x, y, 0}); };
  auto [bx, by] = at(-3.5f, 0);
  auto [cx, cy] = at(-2.5f, 0);
  auto [tx, ty] = at(2.5f, 1.5f);
  auto [mx, my] = at(2.8f, 0.5f);
  EXPECT_TRUE(PixelIs(sliced, bx, by, kBlue));
  EXPECT_TRUE(PixelIs(sliced, cx, cy, kRed));
  EXPECT_TRUE(PixelIs(sliced, tx, ty, kBlue));
  EXPECT_TRUE(PixelIs(sliced, mx, my, kRed)) << "the centre stretches to the right border";

  // Tiled: the 3-unit sprite repeats from the bottom-left corner of the 8 x 4 rectangle.
  r->drawMode = SpriteDrawMode::Tiled;
  const Bitmap& tiled = Render();
  // Columns start at x = -4, -1 and 2, rows at y = -2 and 1. Inside each tile the first unit is
  // frame, the second the centre and the third frame again.
  auto [t0x, t0y] = at(-4 + 1.5f, -2 + 1.5f);   // centre of the first tile
  auto [t1x, t1y] = at(-4 + 4.5f, -2 + 1.5f);   // centre of the second
  auto [e0x, e0y] = at(-4 + 3.2f, -2 + 1.5f);   // the second tile's frame
  // The last column is cut to 2 of 3 units and keeps the tile's left part (a squeezed tile would
  // show its right frame there); the last row keeps the tile's bottom band, which is frame.
  auto [cutx, cuty] = at(3.9f, -0.5f);
  auto [topx, topy] = at(-2.5f, 1.5f);
  EXPECT_TRUE(PixelIs(tiled, t0x, t0y, kRed));
  EXPECT_TRUE(PixelIs(tiled, t1x, t1y, kRed));
  EXPECT_TRUE(PixelIs(tiled, e0x, e0y, kBlue));
  EXPECT_TRUE(PixelIs(tiled, cutx, cuty, kRed));
  EXPECT_TRUE(PixelIs(tiled, topx, topy, kBlue));
}

TEST_F(RenderTest, NeighbouringQuadsShareTheirEdgeExactlyOnce) {
  // Two half-transparent squares side by side at a fractional position: no pixel of the row may
  // be blended twice (darker) or not at all (background).
  for (float x : {-0.53f, 0.47f}) {
    auto* r = AddSprite({x, 0.31f, 0}, SolidSprite(Color::White()));
    r->color.a = 0.5f;
  }
  const Bitmap& img = Render();
  auto [x0, y] = PixelOf({-0.8f, 0.31f, 0});
  auto [x1, y1] = PixelOf({0.7f, 0.31f, 0});
  (void)y1;
  // The packed values are compared exactly, without a tolerance, since any difference along the
  // row means uneven coverage. The background check before the loop is needed, as an empty row
  // would be even too.
  const uint32_t first = img.At(x0, y);
  EXPECT_FALSE(PixelIs(img, x0, y, kBackground));
  for (int x = x0; x <= x1; ++x) EXPECT_EQ(img.At(x, y), first) << "x = " << x;
}

// ------------------------------------------------------------------ cameras and screen

TEST_F(RenderTest, CameraMovedRightShiftsTheSpriteLeft) {
  AddSprite({0, 0, 0}, SolidSprite(kRed));
  camera->transform().SetPosition({2, 0, -10});
  const Bitmap& img = Render();
  EXPECT_TRUE(PixelIs(img, kW / 2, kH / 2, kBackground));
  // The camera stands 2 units to the right, so the sprite at the origin appears 2 * 18 = 36 pixels
  // left of the centre.
  EXPECT_TRUE(PixelIs(img, kW / 2 - 2 * 18, kH / 2, kRed));
  // The size is half the visible height: 2.5 shows 5 units in 180 pixels, or 36 pixels per unit,
  // in place of 10 units at 18.
  camera->orthographicSize = 2.5f;  // zoomed in twice: two units are now 72 pixels
  EXPECT_TRUE(PixelIs(Render(), kW / 2 - 72, kH / 2, kRed));
}

TEST_F(RenderTest, ChildCameraFollowsItsParentAndKeepsItsPlaceWhenDetached) {
  AddSprite({4, 1, 0}, SolidSprite(kRed));
  Object* carrier = world.CreateObject("carrier");
  carrier->transform().SetPosition({1, 0, 0});
  camera->transform().SetPosition({1, 0, -10});
  // The flag keeps the world position while the parent changes. Camera and carrier both stand at x
  // = 1, so the local position has to become (0, 0, -10); without the conversion the camera would
  // jump to x = 2.
  camera->object()->SetParent(carrier, true);
  EXPECT_EQ(camera->transform().localPosition(), Vec3(0, 0, -10));
  EXPECT_TRUE(PixelIs(Render(), kW / 2, kH / 2, kBackground));
  carrier->transform().SetPosition({4, 1, 0});
  EXPECT_EQ(camera->transform().position(), Vec3(4, 1, -10));
  EXPECT_TRUE(PixelIs(Render(), kW / 2, kH / 2, kRed));
  // After detaching, the carrier is moved away once more. If the camera were still attached, or
  // had kept its local position, it would leave (4, 1) and the centre would no longer be red.
  camera->object()->SetParent(nullptr, true);
  carrier->transform().SetPosition({-5, 0, 0});
  EXPECT_EQ(camera->transform().position(), Vec3(4, 1, -10));
  EXPECT_TRUE(PixelIs(Render(), kW / 2, kH / 2, kRed));
}

TEST_F(RenderTest, MainCameraIsTaggedFirstAndReadsEmptyOnceDestroyed) {
  EXPECT_EQ(Camera::main(), camera);
  Camera* untagged = world.CreateObject("other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera) << "the tagged camera wins over a later untagged one";
  // The reference must read empty straight after Destroy, with no world step in between. From here
  // on the fixture's own `camera` pointer is not used again in this test.
  Ref<Camera> ref(camera);
  world.Destroy(camera->object());
  EXPECT_FALSE(ref);
  EXPECT_EQ(Camera::main(), untagged) << "falls back to any enabled camera";
  untagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderTest, ScreenAndWorldPointsRoundTripThroughTheLetterbox) {
  camera->transform().SetPosition({3, -1, -10});
  struct Size {
    int w, h;
  };
  // The sizes cover the kinds of fit: 1920 x 1080 has no bars, 1000 x 1000 and 333 x 777 have them
  // above and below, and 2560 x 1080 has them left and right, 320 pixels each around a 1920-pixel
  // game area.
  for (Size s : {Size{1920, 1080}, Size{1000, 1000}, Size{2560, 1080}, Size{333, 777}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Screen::SetSize(s.w, s.h);
    const Rect v = Screen::viewport();
    EXPECT_NEAR(v.width / v.height, 16.0f / 9.0f, 1e-3f);
    // One side of the game area has to fill the window; otherwise an area of the right shape that
    // is merely too small would pass.
    EXPECT_TRUE(Approximately(v.width, float(s.w), 1e-3f) || Approximately(v.height, float(s.h), 1e-3f));
    // The centre of the window is the camera; the game area's corners are the view's corners.
    Vec3 c = camera->ScreenToWorldPoint({s.w * 0.5f, s.h * 0.5f, 0});
    EXPECT_NEAR(c.x, 3, 1e-4f);
    EXPECT_NEAR(c.y, -1, 1e-4f);
    EXPECT_NEAR(c.z, -10, 1e-4f);
    Vec3 bl = camera->ScreenToWorldPoint({v.x, v.y, 10});
    // The camera shows 5 units up and down and 5 * 16 / 9 = 8.89 to each side, so the lower-left
    // corner is at about (-5.89, -6). Screen y grows upwards, which makes (v.x, v.y) the
    // lower-left corner.
    EXPECT_NEAR(bl.x, 3 - 5 * 16.0f / 9.0f, 1e-3f);
    EXPECT_NEAR(bl.y, -1 - 5, 1e-3f);
    EXPECT_NEAR(bl.z, 0, 1e-4f);
    Vec3 tr = camera->ScreenToWorldPoint({v.x + v.width, v.y + v.height, 0});
    EXPECT_NEAR(tr.y, -1 + 5, 1e-3f);
    // The last point has z = 1, so the round trip also has to carry the depth and can't just
    // assume the world plane.
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{4.5f, 2.25f, 0}, Vec3{-7, 3, 1}}) {
      Vec3 back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p));
      EXPECT_NEAR(back.x, p.x, 1e-3f);
      EXPECT_NEAR(back.y, p.y, 1e-3f);
      EXPECT_NEAR(back.z, p.z, 1e-3f);
    }
    // A point in a bar lies outside the visible world.
    if (v.y > 1) {
      EXPECT_GT(camera->ScreenToWorldPoint({s.w * 0.5f, s.h - 1.0f, 0}).y, -1 + 5);
    }
    if (v.x > 1) {
      EXPECT_LT(camera->ScreenToWorldPoint({0.5f, s.h * 0.5f, 0}).x, 3 - 5 * 16.0f / 9.0f);
    }
  }
}

TEST_F(RenderTest, LetterboxBarsAreBlackAndTheGameAreaKeepsItsAspect) {
  AddSprite({0, 0, 0}, SolidSprite(kRed));
  // A target whose shape differs from the 320 x 180 screen set by the fixture: the bars have to
  // follow the size of the picture being rendered.
  OffscreenRenderer square(200, 200);
  const Bitmap& img = square.Render(world);
  // 200 x 112.5 game area centred: bars of about 44 pixels above and below.
  EXPECT_TRUE(PixelIs(img, 100, 10, Color::Black()));
  EXPECT_TRUE(PixelIs(img, 100, 190, Color::Black()));
  EXPECT_TRUE(PixelIs(img, 5, 100, kBackground));
  EXPECT_TRUE(PixelIs(img, 100, 100, kRed));
  // One unit is 112.5 / 10 pixels tall and as many wide: the sprite stays square.
  EXPECT_TRUE(PixelIs(img, 100 + 5, 100, kRed));
  EXPECT_TRUE(PixelIs(img, 100 + 7, 100, kBackground));
}

TEST_F(RenderTest, CanvasRenderersDrawOverTheWorldInReferenceUnits) {
  // A minimal screen-space renderer, as a UI canvas would be.
  struct Overlay : Renderer {
    DrawSpace space() const override { return DrawSpace::Canvas; }
    void Draw(DrawList& list) override {
      Affine2D m;
      // The solid quad is a unit square placed by the matrix: `a` and `d` are its width and
      // height, `tx` and `ty` its lower-left corner. Here that is 32 x 18 pixels.
      m.a = 192, m.d = 108, m.tx = 0, m.ty = 0;  // the bottom-left tenth of the canvas
      list.AddSolidQuad(m, kGreen);
      // A textured triangle (as radial fills use) over the bottom-right corner.
      const Vec2 pts[3] = {{1920, 0}, {1920, 216}, {1536, 0}};
      const Vec2 uv[3] = {{0, 0}, {4, 0}, {0, 4}};
      list.AddTriangle(*Texture::White(), pts, uv, kRed);
      // The clip applies to what is added until PopClip, so both have to surround the quad. In
      // pixels it leaves the rightmost 20 columns and the top 13 rows or so.
      list.PushClip({1800, 1000, 120, 80});
      m.tx = 1728, m.ty = 972;  // the top-right tenth, clipped to its top-right corner
      list.AddSolidQuad(m, kBlue);
      list.PopClip();
    }
  };
  // A low order for the canvas and a high one, on the UI layer, for the world sprite beneath: the
  // canvas has to win by its space alone.
  world.CreateObject("overlay")->AddComponent<Overlay>()->sortingOrder = -100;
  AddSprite({-8, -4.5f, 0}, SolidSprite(kRed, 4), "UI", 100);
  const Bitmap& img = Render();
  EXPECT_TRUE(PixelIs(img, 5, kH - 5, kGreen)) << "canvas over a world sprite of any layer";
  EXPECT_TRUE(PixelIs(img, kW - 3, 3, kBlue));
  EXPECT_TRUE(PixelIs(img, kW - 3, kH - 3, kRed));
  // Seen from the bottom-right corner the triangle is 64 pixels wide and 36 high. This probe is 60
  // left and 30 up, and 60 / 64 + 30 / 36 is more than 1, so it lies outside.
  EXPECT_TRUE(PixelIs(img, kW - 60, kH - 30, kBackground)) << "beyond the triangle's long edge";
  // Pixel 290 is canvas x = 1740, right of the quad's edge at 1728 but left of the clip's at 1800.
  EXPECT_TRUE(PixelIs(img, kW - 30, 12, kBackground)) << "inside the quad but outside the clip";
}

// ------------------------------------------------------------------ vector sprites and the library

class SpriteLibraryTest : public RenderTest {
 protected:
  // The base set-up runs first, then the asset roots are pointed at a directory named after the
  // process id, so that test processes running side by side don't share files. The sprite cache is
  // static and has to be emptied, or a sprite loaded by an earlier test under the same name would
  // be returned.
  void SetUp() override {
    RenderTest::SetUp();
    savedRoots = Paths::AssetRoots();
    root = std::filesystem::temp_directory_path() / ("storybet-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sprites" / "test");
    Paths::SetAssetRoots({root});
    Sprites::Clear();
    Log::SetQuiet(true);
    // The sink writes into this fixture's `logLines`. TearDown removes it before anything else,
    // because a line logged after the fixture is gone would be written to a dead object.
    Log::SetSink([this](Log::Level, const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    Log::SetQuiet(false);
    Sprites::Clear();
    Paths::SetAssetRoots(savedRoots);
    std::filesystem::remove_all(root);
    RenderTest::TearDown();
  }
  void Write(const std::string& relative, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a test asks for the sprite. Directories are not made here: only sprites/test exists.
    std::ofstream(root / "sprites" / relative) << text;
  }
  std::vector<std::filesystem::path> savedRoots;
  std::filesystem::path root;
  std::vector<std::string> logLines;
};

// A window run paints art as it is read (on the loader's worker), so that its first frame on
// screen costs nothing more; a headless run paints only what it draws.
TEST_F(SpriteLibraryTest, ADrawingIsPaintedWhenReadInWindowRunsAndOnItsFirstDrawOtherwise) {
  Write("test/Square.json", R"({"size": [8, 8], "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 8, "h": 8, "fill": "#00ff00"}]})");
  auto lazy = Sprites::Get("test/Square");
  ASSERT_TRUE(lazy);
  EXPECT_FALSE(lazy->painted());
  // Asking for the texture is what paints the drawing, so `painted()` has to be checked before
  // this call and again after it.
  ASSERT_TRUE(lazy->texture());
  EXPECT_TRUE(lazy->painted());
  Sprites::Clear();
  Sprites::SetRasterizeOnRead(true);
  auto eager = Sprites::Get("test/Square");
  // Switched back before the assertions, as a failing ASSERT leaves the test at once and would
  // carry the setting into later tests.
  Sprites::SetRasterizeOnRead(false);
  ASSERT_TRUE(eager);
  // `lazy` is still held, so the new sprite can't reuse its address: different pointers prove that
  // Clear made the library read the file again.
  EXPECT_NE(eager, lazy);
  EXPECT_TRUE(eager->painted());
}

TEST_F(SpriteLibraryTest, VectorSpriteFromJsonIsRasterisedOnceAndCached) {
  Write("test/Dot.json", R"({
    "size": [100, 50], "pixelsPerUnit": 50, "pivot": [0.5, 0],
    "shapes": [
      {"type": "rect", "x": 0, "y": 0, "w": 50, "h": 50, "fill": "#00ff00"},
      {"type": "circle", "cx": 75, "cy": 25, "r": 20, "fill": [0, 0, 1, 1], "outline": "#ff0000", "outlineWidth": 4},
      {"type": "path", "d": "M 0 0 L 10 0 L 10 10 Z", "fill": "#ff0000"}
    ]})");
  auto dot = Sprites::Get("test/Dot");
  ASSERT_TRUE(dot) << (logLines.empty() ? "" : logLines[0]);
  EXPECT_EQ(Sprites::Get("test/Dot"), dot);
  // 100 x 50 units of the drawing at 50 per world unit give 2 x 1. With the pivot at the bottom
  // centre the sprite covers x from -1 to 1 and y from 0 to 1.
  EXPECT_EQ(dot->size(), Vec2(2, 1));
  ASSERT_TRUE(dot->texture());
  EXPECT_EQ(dot->texture()->width(), 100);
  // The disc's centre is blue, its rim red (texel rows run down from the top).
  EXPECT_EQ(dot->texture()->At(75, 25), PackRGBA(0, 0, 255, 255));
  // Texel row 6 is about 18.5 above the disc's centre, inside the radius of 20 but within the
  // outline, so red here shows that the outline is painted over the fill.
  EXPECT_EQ(dot->texture()->At(75, 6), PackRGBA(255, 0, 0, 255));
  EXPECT_EQ(dot->texture()->At(25, 40), PackRGBA(0, 255, 0, 255));
  EXPECT_EQ(dot->texture()->At(2, 40) >> 24, 255u);

  // Drawn by name from a renderer: the pivot is the bottom centre.
  auto* r = AddSprite({0, 0, 0}, nullptr);
  r->sprite = SpriteRef("test/Dot");
  const Bitmap& img = Render();
  // World (-0.5, 0.2) is texel (25, 40) of the drawing, in the green rectangle, and (0.5, 0.5) is
  // texel (75, 25), the centre of the disc.
  auto [gx, gy] = PixelOf({-0.5f, 0.2f, 0});
  auto [bx, by] = PixelOf({0.5f, 0.5f, 0});
  EXPECT_TRUE(PixelIs(img, gx, gy, kGreen));
  EXPECT_TRUE(PixelIs(img, bx, by, kBlue));
}

// A drawing shown larger than its raster is drawn from a raster of its drawn size, made once.
TEST_F(SpriteLibraryTest, ADrawingDrawnLargeIsRasterisedNearItsDrawnSize) {
  Write("test/Small.json", R"({"size": [10, 10], "pixelsPerUnit": 10,
    "shapes": [{"type": "circle", "cx": 5, "cy": 5, "r": 4, "fill": "#00ff00"}]})");
  auto* r = AddSprite({0, 0, 0}, nullptr);
  r->sprite = SpriteRef("test/Small");
  auto drawnTexture = [&] {
    Render();
    // Returns the first textured command of the last frame. That identifies the sprite's raster
    // because nothing else in this scene is drawn; another textured object would make it
    // ambiguous.
    for (const DrawCommand& c : offscreen.frame().list.commands())
      if (c.texture) return c.texture;
    return static_cast<const Texture*>(nullptr);
  };
  for (float scale : {1.0f, 4.0f}) {
    SCOPED_TRACE(scale);
    r->transform().SetLocalScale({scale, scale, 1});
    const Texture* t = drawnTexture();
    ASSERT_TRUE(t);
    const float pixels = 18 * scale;  // its one unit on screen
    // At scale 1 the sprite is 18 pixels and at scale 4 it is 72. The raster may not be smaller,
    // which would blur it, nor larger than one size step above, with one texel allowed for
    // rounding up.
    EXPECT_GE(float(t->width()), pixels);
    EXPECT_LE(float(t->width()), pixels * Sprite::kSizeStep + 1);
    EXPECT_EQ(drawnTexture(), t) << "the raster of that size is kept";
  }
  EXPECT_EQ(Sprites::Get("test/Small")->texture()->width(), 10) << "the sprite itself keeps its own raster";
}

TEST_F(SpriteLibraryTest, ImageRegionsAndPngsLoadByName) {
  Bitmap sheet(8, 4, PackRGBA(255, 0, 0, 255));
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) sheet.data()[y * 8 + x] = PackRGBA(0, 0, 255, 255);
  std::string error;
  ASSERT_TRUE(sheet.SavePng(root / "sprites" / "test" / "sheet.png", error)) << error;
  // The region is the blue right half of the sheet, 4 x 4 texels at 4 per unit, so one unit
  // square. Its red neighbour begins directly at the region's left edge.
  Write("test/Right.json", R"({"image": "test/sheet.png", "rect": [4, 0, 4, 4], "pixelsPerUnit": 4})");
  auto right = Sprites::Get("test/Right");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->size(), Vec2(1, 1));
  auto whole = Sprites::Get("test/sheet");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->texture(), right->texture()) << "one texture for the image, shared";
  // No description gives a scale for the bare image, so this also fixes the default of 100 pixels
  // per unit: 8 x 4 texels become 0.08 x 0.04.
  EXPECT_EQ(whole->size(), Vec2(0.08f, 0.04f));
  auto* r = AddSprite({0, 0, 0}, right);
  r->transform().SetLocalScale({3, 3, 1});
  EXPECT_TRUE(PixelIs(Render(), kW / 2, kH / 2, kBlue)) << "only the region is drawn, never its neighbour";
  // Enlarged to 3 units, the sprite begins at x = -1.5, so this probe is about one pixel inside. A
  // texel is 13.5 pixels wide there, and filtering across the region's edge would mix in red from
  // the sheet.
  auto [ex, ey] = PixelOf({-1.45f, 0, 0});
  EXPECT_TRUE(PixelIs(Render(), ex, ey, kBlue)) << "sampling stays inside the region at its edge";
}

TEST_F(SpriteLibraryTest, BadDescriptionsLogFileAndPointerAndResolveToNone) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"test/BadType.json", R"({"size": [10, 10], "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 1, "h": 1}, {"type": "star"}]})",
       "/shapes/1/type: unknown shape type 'star'"},
      {"test/BadColour.json", R"({"size": [10, 10], "shapes": [{"type": "circle", "cx": 5, "cy": 5, "r": 2, "fill": "red"}]})",
       "/shapes/0/fill"},
      {"test/NoSize.json", R"({"shapes": []})", "missing 'size'"},
      {"test/BadPath.json", R"({"size": [10, 10], "shapes": [{"type": "path", "d": "M 0 0 X 3"}]})",
       "unknown path command 'X'"},
      {"test/BadRect.json", R"({"image": "nope.png"})", "/image: cannot load image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    logLines.clear();
    Write(c.file, c.text);
    // Drops the five characters of ".json", as sprites are asked for by name without the
    // extension.
    std::string name = std::string(c.file).substr(0, std::string(c.file).size() - 5);
    EXPECT_EQ(Sprites::Get(name), nullptr);
    ASSERT_FALSE(logLines.empty());
    bool found = false;
    for (auto& l : logLines) found = found || l.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << logLines[0];
    // Expectations that begin with a slash are positions inside the document. They help a reader
    // only together with the file they refer to, so the first log line has to name it.
    if (std::string(c.expected).front() == '/') {
      EXPECT_NE(logLines[0].find(c.file), std::string::npos) << "names the file: " << logLines[0];
    }
  }
  logLines.clear();
  EXPECT_EQ(Sprites::Get("test/Missing"), nullptr);
  // The second request is intended: the failure must be silent the second time, or a renderer
  // asking every frame would flood the log.
  EXPECT_EQ(Sprites::Get("test/Missing"), nullptr);
  EXPECT_EQ(logLines.size(), 1u) << "a missing sprite is reported once";
  // No file for this name was written and the asset root is the temporary directory, so a built-in
  // sprite has to resolve without one.
  EXPECT_TRUE(Sprites::Get("Builtin/Circle"));
}

TEST_F(SpriteLibraryTest, InstantiateCopiesRendererStateAndSceneFieldsReadByName) {
  // The key in the library and the sprite's own name are the same, so reading by name and writing
  // the name back can be compared below.
  Sprites::Register("test/Red", SolidSprite(kRed, 1, "test/Red"));
  auto* r = AddSprite({0, 0, 0}, nullptr, "Gameplay", 7);
  r->sprite = SpriteRef("test/Red");
  r->color = {1, 1, 1, 0.5f};
  r->drawMode = SpriteDrawMode::Sliced;
  r->size = {2, 3};
  Object* copy = world.Instantiate(*r->object());
  auto* c = copy->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->sprite.get(), r->sprite.get());
  EXPECT_EQ(c->color, r->color);
  EXPECT_EQ(c->sortingLayerName, "Gameplay");
  EXPECT_EQ(c->sortingOrder, 7);
  EXPECT_EQ(c->drawMode, SpriteDrawMode::Sliced);
  EXPECT_EQ(c->size, Vec2(2, 3));

  // Scene files name sprites and enumerations by name.
  const TypeInfo* info = Registry::Instance().Find("SpriteRenderer");
  ASSERT_TRUE(info);
  std::vector<std::string> errors;
  ReadContext ctx("scene.json", &errors);
  auto* read = world.CreateObject("read")->AddComponent<SpriteRenderer>();
  Registry::ReadFields(*info, *read,
                       Json::parse(R"({"sprite": "test/Red", "drawMode": "Tiled", "sortingLayerName": "Background"})"), ctx);
  // The text after `<<` is evaluated only when the check fails, so `errors[0]` is not touched
  // while the list is empty.
  EXPECT_TRUE(errors.empty()) << errors[0];
  EXPECT_EQ(read->drawMode, SpriteDrawMode::Tiled);
  EXPECT_EQ(read->sprite.get(), r->sprite.get());
  Json written = Registry::WriteFields(*info, *read);
  EXPECT_EQ(written["drawMode"], "Tiled");
  EXPECT_EQ(written["sprite"], "test/Red");
  Registry::ReadFields(*info, *read, Json::parse(R"({"drawMode": "Wavy"})"), ctx);
  // The list is shared by both reads, so exactly one entry means that the first read added nothing
  // and the unknown name was reported once.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/drawMode"), std::string::npos) << errors[0];
}

// ------------------------------------------------------------------ lines

TEST_F(RenderTest, LineRendererDrawsAWidePolylineThroughItsPoints) {
  auto* line = world.CreateObject("line")->AddComponent<LineRenderer>();
  line->color = kGreen;
  line->width = 0.5f;
  line->SetPositions({{-4, 0, 0}, {0, 0, 0}, {0, 3, 0}});
  const Bitmap& img = Render();
  auto check = [&](Vec3 p, Color want) {
    auto [x, y] = PixelOf(p);
    EXPECT_TRUE(PixelIs(img, x, y, want)) << "at (" << p.x << ", " << p.y << ")";
  };
  check({-2, 0, 0}, kGreen);
  // The line is 0.5 wide, 0.25 to each side: 0.2 from its middle is green and 0.4 is not.
  check({-2, 0.2f, 0}, kGreen);
  check({-2, 0.4f, 0}, kBackground);
  // This spot is 0.28 from the corner point, further than half the width, so a rounded or cut-off
  // join would leave it empty. Only edges extended until they meet cover it.
  check({0.2f, -0.2f, 0}, kGreen);  // the mitred outer corner
  check({0, 2, 0}, kGreen);
  check({1, 2, 0}, kBackground);
  // Points can move every frame; local-space points follow the object.
  line->useWorldSpace = false;
  line->transform().SetPosition({0, -3, 0});
  // In local space the points now run from (-4, -3) over (0, -3) up to (0, -2). The probe at (0,
  // -1.5) lies past the shortened end, where the former end at a height of 3 would still have
  // covered it.
  line->SetPosition(2, {0, 1, 0});
  const Bitmap& moved = offscreen.Render(world);
  auto [x0, y0] = PixelOf({-2, -3, 0});
  auto [x1, y1] = PixelOf({0, -1.5f, 0});
  EXPECT_TRUE(PixelIs(moved, x0, y0, kGreen));
  EXPECT_TRUE(PixelIs(moved, x1, y1, kBackground));
}

// ------------------------------------------------------------------ particles

class ParticleTest : public RenderTest {
 protected:
  /// A system on an inactive object, to be set up and then switched on.
  ParticleSystem* Make(uint32_t seed = 7) {
    Object* o = world.CreateObject("fx");
    // Inactive before the component is added, so that playing doesn't start with default values:
    // the systems emit on being switched on, and a burst at time 0 would already be out.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->seed = seed;
    return ps;
  }
  void Frames(int n) {
    // Fixed steps of 1/60 s, so that particle counts can be worked out from the number of frames.
    for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
  }
};

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
  auto setup = [](ParticleSystem* ps) {
    ps->startSpeed = 2;
    ps->startSpeedRandom = 3;
    ps->rateOverTime = 40;
    ps->gravity = {0, -9.8f};
    ps->shape = ParticleShape::Circle;
    ps->radius = 0.5f;
  };
  auto* a = Make(11);
  auto* b = Make(11);
  auto* c = Make(12);
  for (auto* ps : {a, b, c}) {
    setup(ps);
    ps->object()->SetActive(true);
  }
  // 45 frames are 0.75 s, about 30 particles at 40 per second, enough for the random start speeds
  // and positions to differ between seeds.
  Frames(45);
  ASSERT_GT(a->particleCount(), 10);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  bool differs = false;
  for (int i = 0; i < a->particleCount(); ++i) {
    EXPECT_EQ(a->particles()[size_t(i)].position, b->particles()[size_t(i)].position);
    differs = differs || !(a->particles()[size_t(i)].position == c->particles()[size_t(i)].position);
  }
  EXPECT_TRUE(differs) << "another seed, other particles";
}

TEST_F(ParticleTest, PlayStopPauseClearAndTheEndOfAOneShot) {
  auto* ps = Make();
  ps->playOnAwake = false;
  ps->looping = false;
  ps->duration = 0.5f;
  ps->rateOverTime = 0;
  ps->startLifetime = 1;
  // The bursts come at 0 s and 0.25 s, both within the duration of 0.5 s, and particles live 1 s.
  // The first five therefore die at about 1 s and the other three at about 1.25 s of play time;
  // the checks below are placed around these moments.
  ps->bursts = {{0, 5}, {0.25f, 3}};
  ps->object()->SetActive(true);
  world.Step(1.0f / 60);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_EQ(ps->particleCount(), 0);

  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_EQ(ps->particleCount(), 5) << "a burst at time 0 comes out at once";
  Frames(16);  // 0.267 s
  EXPECT_EQ(ps->particleCount(), 8);
  ps->Pause();
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->isPaused());
  const Vec2 frozen = ps->particles()[0].position;
  // Two seconds pass, twice a particle's lifetime. Had time run on during the pause, all eight
  // would be gone.
  Frames(120);
  EXPECT_EQ(ps->particleCount(), 8);
  EXPECT_EQ(ps->particles()[0].position, frozen);
  ps->Play();  // resumes where it was
  EXPECT_TRUE(ps->IsPlaying());
  // 16 + 50 frames of play are 1.1 s, between the deaths of the two bursts. The 120 paused frames
  // don't count.
  Frames(50);  // past 1 s of life for the first burst
  EXPECT_EQ(ps->particleCount(), 3);
  EXPECT_FALSE(ps->isEmitting()) << "a one-shot stops emitting after its duration";
  EXPECT_TRUE(ps->IsPlaying()) << "... and plays on while particles live";
  // 96 frames are 1.6 s, past the last death. With emission over and no particle left, the system
  // stops playing by itself.
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());

  ps->looping = true;
  ps->rateOverTime = 60;
  ps->Play();
  Frames(30);
  const int alive = ps->particleCount();
  EXPECT_GT(alive, 20);
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  Frames(1);
  EXPECT_LE(ps->particleCount(), alive) << "stopped: no new particles, the living ones go on";
  EXPECT_GT(ps->particleCount(), 0);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, MaxParticlesLoopingAndPlayOnEnable) {
  auto* ps = Make();
  ps->maxParticles = 12;
  ps->rateOverTime = 100;
  ps->startLifetime = 10;
  ps->duration = 0.1f;
  ps->bursts = {{0.05f, 1}};
  ps->object()->SetActive(true);
  // Switched on with playOnAwake: already playing.
  EXPECT_TRUE(ps->IsPlaying());
  // One second at 100 per second would give about 100 particles, and none die within 10 s, so 12
  // can come only from the limit. In that time the 0.1 s cycle has ended many times over.
  Frames(60);
  EXPECT_EQ(ps->particleCount(), 12);
  EXPECT_TRUE(ps->isEmitting()) << "a looping system goes on cycling";
  ps->object()->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0) << "disabled: stopped and cleared";
  EXPECT_FALSE(ps->IsPlaying());
  ps->object()->SetActive(true);
  EXPECT_TRUE(ps->IsPlaying()) << "enabled again: plays again";
}

TEST_F(ParticleTest, LocalParticlesFollowTheObjectAndWorldOnesStayBehind) {
  auto* local = Make();
  auto* worldFx = Make();
  for (auto* ps : {local, worldFx}) {
    ps->startSpeed = 0;
    ps->rateOverTime = 0;
    ps->startLifetime = 5;
    ps->bursts = {{0, 1}};
    ps->startSize = ps->endSize = 1;
    ps->startColor = ps->endColor = kRed;
  }
  worldFx->simulationSpace = SimulationSpace::World;
  // Overrides the red set for both in the loop, so that the two particles can be told apart.
  local->startColor = local->endColor = kBlue;
  local->sortingOrder = 1;
  local->object()->SetActive(true);
  worldFx->object()->SetActive(true);
  // The bursts come out when the objects are switched on, with no step between. Both particles are
  // thus born at the origin, and the moves that follow have to come after this.
  ASSERT_EQ(local->particleCount(), 1);
  ASSERT_EQ(worldFx->particleCount(), 1);
  local->transform().SetPosition({3, 0, 0});
  worldFx->transform().SetPosition({3, 0, 0});
  Frames(2);
  const Bitmap& img = Render();
  auto [lx, ly] = PixelOf({3, 0, 0});
  EXPECT_TRUE(PixelIs(img, lx, ly, kBlue)) << "local particles moved with their object";
  EXPECT_TRUE(PixelIs(img, kW / 2, kH / 2, kRed)) << "the world-space particle stayed where it was born";
}

TEST_F(ParticleTest, ConeEmitsAlongTheObjectsUpAxisWithinItsAngle) {
  auto* ps = Make();
  ps->rateOverTime = 200;
  ps->coneAngle = 10;
  ps->startSpeed = 1;
  ps->simulationSpace = SimulationSpace::World;
  ps->transform().SetRotation(90);  // up turns to the left
  ps->object()->SetActive(true);
  Frames(20);
  ASSERT_GT(ps->particleCount(), 10);
  float widest = 0;
  for (const auto& p : ps->particles()) {
    // Turned by 90 degrees, up is (-1, 0), so the angle is measured against that. The clamp is
    // needed because rounding can push the dot product of two unit vectors slightly above 1, where
    // acos gives NaN and the comparison would fail.
    const float off = std::acos(std::clamp(Vec2::Dot(p.velocity.Normalized(), {-1, 0}), -1.0f, 1.0f)) * kRad2Deg;
    EXPECT_LE(off, 10.01f);
    widest = std::max(widest, off);
  }
  EXPECT_GT(widest, 5) << "the spread uses the cone";
}

// ------------------------------------------------------------------ back ends

TEST_F(RenderTest, ThreadCountDoesNotChangeThePicture) {
  // Overlapping, rotated, half-transparent sprites and particles: any race or reordering between
  // the row bands shows up as a differing pixel.
  VectorImage art;
  art.width = art.height = 40;
  art.shapes.push_back(Shape::MakeCircle(20, 20, 18).Fill({0.9f, 0.5f, 0.1f, 0.8f}).Outline({0, 0, 0, 1}, 2));
  auto ball = Sprite::FromVector(art, "ball", 30);
  for (int i = 0; i < 60; ++i) {
    auto* r = AddSprite({-8 + 0.27f * float(i), std::sin(float(i)) * 4, 0}, ball, "Default", i % 5);
    r->transform().SetRotation(float(i) * 17);
    r->transform().SetLocalScale({1 + 0.05f * float(i % 7), 1, 1});
    r->color.a = 0.3f + 0.01f * float(i);
  }
  auto* fx = world.CreateObject("fx")->AddComponent<ParticleSystem>();
  fx->rateOverTime = 300;
  fx->startSize = 0.4f;
  fx->startColor = {0.2f, 0.6f, 1, 0.5f};
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  // Both renderers draw the same world with no step in between, so the particles are identical and
  // only the number of threads, 1 or 4, differs.
  OffscreenRenderer one(kW, kH, 1), four(kW, kH, 4);
  const Bitmap& a = one.Render(world);
  const Bitmap& b = four.Render(world);
  int differing = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) differing += a.At(x, y) != b.At(x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(RenderTest, SdlSoftwareRendererMatchesTheRasterizer) {
  AddSprite({-2, 0, 0}, SolidSprite(kRed));
  // A smaller blue square over the red one: the probe at x = -2 sees blue and the one at -2.4 the
  // uncovered red, so the layer order is checked through SDL as well.
  AddSprite({-2, 0, 0}, SolidSprite(kBlue, 0.5f), "Gameplay");
  auto* line = world.CreateObject("line")->AddComponent<LineRenderer>();
  line->SetPositions({{1, -2, 0}, {1, 2, 0}});
  line->color = kGreen;
  line->width = 1;
  AddSprite({4, 3, 0}, SplitSprite(kGreen, kBlue));  // textured (the solid ones draw as plain geometry)
  const Bitmap& soft = Render();

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(surface);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(sdl) << SDL_GetError();
  {
    SdlRenderDevice device(sdl);
    // Draws the frame that the Render call above left in `offscreen`, so both pictures come from
    // the same draw list.
    device.Render(offscreen.frame());
    SDL_RenderPresent(sdl);
    EXPECT_GE(device.cachedTextureCount(), 1u);
  }
  // `device` has gone out of scope by now. It caches textures that belong to the SDL renderer, so
  // it has to be destroyed before that renderer is.
  Bitmap viaSdl(kW, kH);
  for (int y = 0; y < kH; ++y)
    std::memcpy(viaSdl.data() + y * kW, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, size_t(kW) * 4);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  for (Vec3 p : {Vec3{-2, 0, 0}, Vec3{-2.4f, 0, 0}, Vec3{1, 0, 0}, Vec3{3.8f, 3, 0}, Vec3{4.2f, 3, 0}, Vec3{6, 3, 0}}) {
    auto [x, y] = PixelOf(p);
    EXPECT_TRUE(PixelIs(viaSdl, x, y, soft.ColorAt(x, y), 2.0f / 255)) << "at (" << p.x << ", " << p.y << ")";
  }
  // Checks against a fixed colour and not against the other picture: without it, two equally empty
  // pictures would agree.
  EXPECT_TRUE(PixelIs(viaSdl, kW / 2 - 36, kH / 2, kBlue));
  auto [gx, gy] = PixelOf({3.8f, 3, 0});
  EXPECT_TRUE(PixelIs(viaSdl, gx, gy, kGreen));
}

TEST(RenderScreenshotTest, HeadlessRunWritesTheFrameAtTheGivenTimeAndQuits) {
  const auto file = std::filesystem::temp_directory_path() / ("storybet-shot-" + std::to_string(::getpid()) + ".png");
  // Removes a leftover of the same name first, so that an old picture can't stand in for one this
  // run failed to write.
  std::filesystem::remove(file);
  Options o;
  o.screenshotFile = file.string();
  o.screenshotAt = 0.5;
  o.headless = true;
  // An upper limit far beyond the shot at 0.5 s, so that the run ends even if the screenshot
  // doesn't end it.
  o.frames = 600;
  Application app(o);
  std::string error;
  ASSERT_TRUE(app.Init(error)) << error;
  ASSERT_TRUE(InstallFrameSink(app, error)) << error;
  Camera::CreateMain(app.world())->backgroundColor = kBackground;
  auto* r = app.world().CreateObject("s")->AddComponent<SpriteRenderer>();
  r->SetSprite(SolidSprite(kRed));
  long long framesAtShot = -1;
  app.AddFrameCallback([&] {
    // Notes the first frame that reaches 0.5 s. The small margin is there because thirty added
    // steps of 1/60 may come out slightly below 0.5, which would shift the result to frame 31.
    if (framesAtShot < 0 && app.world().time().time >= 0.5 - 1e-6) framesAtShot = app.world().time().frameCount;
  });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(FrameSinkExitStatus(app), 0);
  EXPECT_EQ(framesAtShot, 30);
  auto png = Texture::Load(file, error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->width(), 1920);
  EXPECT_EQ(png->height(), 1080);
  EXPECT_EQ(png->At(960, 540), PackRGBA(255, 0, 0, 255));  // opaque: premultiplied is the same
  EXPECT_EQ(png->At(10, 10), PackColor(kBackground));
  std::filesystem::remove(file);
}

// ------------------------------------------------------------------ the window, under Xvfb

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string all = path;
  // Splits PATH at the colons. `<=` lets a last empty entry be seen too: for "/usr/bin:" the
  // second round starts at 9, the length, and takes an empty string. Joined with the program this
  // is a relative name, so it is looked up in the current directory.
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

/// A private X server on a display it picks itself, stopped (by its pid) at destruction.
class XvfbServer {
 public:
  // Starts the server and waits until it has told its display number, which means that it accepts
  // clients. On failure it returns false with a reason in `error`; a server that did start is
  // still stopped by the destructor.
  bool Start(std::string& error) {
    int fds[2];
    if (::pipe(fds) != 0) return error = "pipe failed", false;
    // With -displayfd the server picks a free display and writes its number and a newline to this
    // descriptor, so parallel runs don't compete for a fixed number.
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x800x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, so that vector must not change or go away
    // until the spawn is done. The closing null marks the end of the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps the write end, which it inherits, and drops the read end. The parent does
    // the reverse after the spawn; if it kept its write end open, a server that died would not
    // show as end of file and the wait would run to its limit.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      ::close(fds[0]);
      // After a failed spawn the value of the pid is unspecified, so it is set back to the mark
      // for no process that the destructor checks.
      pid_ = -1;
      return error = "cannot start Xvfb", false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Reads until the newline, as the number may arrive in pieces. The 10 seconds apply to each
    // wait; a timeout, an error or end of file ends the loop, and the check below rejects a number
    // without its newline.
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
      char buf[16];
      ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, size_t(n));
    }
    ::close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) return error = "Xvfb reported no display", false;
    // "99\n" becomes ":99", the form that DISPLAY takes.
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }
  ~XvfbServer() {
    // The check matters beyond skipping work: kill with -1 would signal every process the user may
    // signal. Waiting afterwards reaps the child, so that no zombie stays behind.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Results of the child, sent through the pipe as raw bytes. It must therefore stay free of
// pointers and of members such as std::string, whose contents would remain in the child; colours
// travel as packed pixels. The fork gives both sides the same layout.
struct WindowReport {
  int stage = 0;  // how far the child got
  int width = 0, height = 0;
  int screenWidth = 0, screenHeight = 0;
  uint32_t centre = 0, background = 0, textured = 0, resizedCentre = 0, resizedBar = 0, resizedSide = 0;
  float touchX = 0, touchY = 0;
  long unlikeScreenshot = -1;  // pixels of the first capture unlike an offscreen render of that frame
  char renderer[32] = {};
};

/// Runs in a child process: the window, its renderer and the X libraries stay out of the test
/// process (and out of its leak check).
void WindowChild(WindowReport& r, WindowFrameSink::Backend backend) {
  Options o;
  Application app(o);
  std::string error;
  // Each early return leaves `stage` at the last step that succeeded, which is how the parent
  // learns where it stopped. `error` itself is not passed on.
  if (!app.Init(error)) return;
  r.stage = 1;
  if (backend == WindowFrameSink::Backend::Auto) {
    if (!InstallFrameSink(app, error)) return;  // as the game installs it
  } else {
    auto made = std::make_unique<WindowFrameSink>(app.window(), backend);
    if (!made->ok()) return;
    app.SetFrameSink(std::move(made));
  }
  auto* sink = dynamic_cast<WindowFrameSink*>(app.frameSink());
  if (!sink) return;
  std::snprintf(r.renderer, sizeof r.renderer, "%s", sink->rendererName().c_str());
  r.stage = 2;
  Camera* cam = Camera::CreateMain(app.world());
  cam->backgroundColor = kBackground;
  auto* s = app.world().CreateObject("s")->AddComponent<SpriteRenderer>();
  s->SetSprite(SolidSprite(kRed, 2));
  // Placed off the centre on purpose, as are the two different halves of the other sprite: a
  // mirrored picture would show wrong colours at the probes.
  s->transform().SetPosition({1, 0, 0});
  auto* t = app.world().CreateObject("t")->AddComponent<SpriteRenderer>();
  t->SetSprite(SplitSprite(kGreen, kBlue));  // uploaded as a texture, half green, half blue
  t->transform().SetPosition({-3, 0, 0});
  t->transform().SetLocalScale({2, 2, 1});
  t->color.a = 0.999f;  // through the blending path
  // The capture has to be requested before the frame it is meant for; it can be fetched once that
  // frame has been shown. An empty bitmap means that none was taken.
  sink->RequestCapture();
  app.Frame();
  const Bitmap& img = sink->capture();
  if (img.width() == 0) return;
  r.stage = 3;
  r.width = img.width(), r.height = img.height();
  // One unit is height / 10 pixels; the sprite sits one unit right of the centre.
  r.centre = img.At(img.width() / 2 + img.height() / 10, img.height() / 2);
  r.background = img.At(5, 5);
  // `t` covers x from -4 to -2 and its green half is centred at -3.5. In a 720-pixel high window
  // that is 3.5 * 72 = 252 pixels left of the centre.
  r.textured = img.At(img.width() / 2 - 7 * img.height() / 20, img.height() / 2);  // x = -3.5 units
  OffscreenRenderer offscreen(img.width(), img.height(), 1);
  // Drawn from the world just as Frame left it. Another frame in between could change the scene
  // and spoil the comparison.
  const Bitmap& shot = offscreen.Render(app.world());
  r.unlikeScreenshot = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) r.unlikeScreenshot += img.At(x, y) != shot.At(x, y);

  SDL_SetWindowSize(app.window(), 800, 800);
  // The X server reports the new size at some later time, so frames are run until Screen has
  // followed, at most 20 with 20 ms before each. If it doesn't arrive, the check of the captured
  // width ends the child at stage 3.
  for (int i = 0; i < 20 && Screen::width() != 800; ++i) {
    SDL_Delay(20);
    app.Frame();
  }
  sink->RequestCapture();
  app.Frame();
  const Bitmap& resized = sink->capture();
  if (resized.width() != 800) return;
  r.stage = 4;
  r.screenWidth = Screen::width(), r.screenHeight = Screen::height();
  // An 800 x 450 game area centred: bars of 175 pixels above and below.
  r.resizedCentre = resized.At(400 + 45, 400);
  r.resizedBar = resized.At(400, 100);
  r.resizedSide = resized.At(5, 400);
  Vec3 w = cam->ScreenToWorldPoint({400 + 45, 400, 0});
  r.touchX = w.x, r.touchY = w.y;
  r.stage = 5;
}

class RenderWindowTest : public ::testing::TestWithParam<WindowFrameSink::Backend> {};

// Runs once for each back end. The parent starts the server, forks, and judges only what the child
// reports.
TEST_P(RenderWindowTest, OpensTheWindowDrawsAFrameAndFollowsAResize) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not on PATH: the window test needs a virtual X server";
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // DISPLAY and the video driver are set after the fork, so the parent's environment stays as it
    // was. The immediate exit below also skips the destructor of `server`, which in the child
    // would stop the X server while the parent still owns it.
    WindowReport report;
    WindowChild(report, GetParam());
    ssize_t n = ::write(fds[1], &report, sizeof report);
    ::_exit(n == ssize_t(sizeof report) ? 0 : 1);  // no exit handlers: the parent owns those
  }
  ::close(fds[1]);
  WindowReport r;
  ssize_t got = 0;
  pollfd p{fds[0], POLLIN, 0};
  // A read may return part of the report, so it is collected until complete. End of file, as when
  // the child crashes, or 60 seconds without data ends the loop, and the size check then fails.
  while (got < ssize_t(sizeof r) && ::poll(&p, 1, 60000) > 0) {
    ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&r) + got, sizeof r - size_t(got));
    if (n <= 0) break;
    got += n;
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checked before any field is used, because a short read would leave the rest of the report at
  // its defaults. The stage comes next, as the later fields are filled in only by the later
  // stages.
  ASSERT_EQ(got, ssize_t(sizeof r)) << "the window child did not report";
  ASSERT_EQ(r.stage, 5) << "stopped at stage " << r.stage << " (1 window, 2 renderer '" << r.renderer
                        << "', 3 first capture, 4 resize)";
  EXPECT_EQ(r.width, 1280);
  EXPECT_EQ(r.height, 720);
  Bitmap probe(1, 1);
  auto colourOf = [&](uint32_t px) {
    // A one-pixel bitmap turns a packed value back into a colour with the same conversion that is
    // used for whole pictures.
    probe.data()[0] = px;
    return probe.ColorAt(0, 0);
  };
  auto near = [&](uint32_t px, Color want) {
    Color c = colourOf(px);
    // 0.02 is about 5 steps of 255, wider than in the offscreen tests, since graphics drivers may
    // round differently and the textured sprite is blended at 0.999.
    return std::fabs(c.r - want.r) < 0.02f && std::fabs(c.g - want.g) < 0.02f && std::fabs(c.b - want.b) < 0.02f;
  };
  EXPECT_TRUE(near(r.centre, kRed)) << std::hex << r.centre << " with " << r.renderer;
  EXPECT_TRUE(near(r.background, kBackground)) << std::hex << r.background;
  EXPECT_TRUE(near(r.textured, kGreen)) << std::hex << r.textured;
  EXPECT_EQ(r.screenWidth, 800);
  EXPECT_EQ(r.screenHeight, 800);
  EXPECT_TRUE(near(r.resizedCentre, kRed)) << std::hex << r.resizedCentre;
  EXPECT_TRUE(near(r.resizedBar, Color::Black())) << std::hex << r.resizedBar;
  EXPECT_TRUE(near(r.resizedSide, kBackground)) << std::hex << r.resizedSide;
  EXPECT_NEAR(r.touchX, 1, 0.05f);
  EXPECT_NEAR(r.touchY, 0, 0.05f);
  // The rasteriser shows what a screenshot shows, pixel for pixel (the capture reads the window's
  // framebuffer back, so a channel order mixed up on the way in shows here).
  if (GetParam() == WindowFrameSink::Backend::Rasterizer) {
    EXPECT_EQ(std::string(r.renderer), "rasterizer");
    EXPECT_EQ(r.unlikeScreenshot, 0);
  }
}

// Auto goes through InstallFrameSink, while the other two force their back end, so each path is
// tested whichever one Auto picks on the machine.
INSTANTIATE_TEST_SUITE_P(Backends, RenderWindowTest,
                         ::testing::Values(WindowFrameSink::Backend::Auto, WindowFrameSink::Backend::Renderer,
                                           WindowFrameSink::Backend::Rasterizer),
                         [](const ::testing::TestParamInfo<WindowFrameSink::Backend>& param) {
                           // The returned names become part of the test names, so they have to be
                           // unique and contain only letters, digits or underscores. A further
                           // back end needs a case of its own, or it would share the default's
                           // name.
                           switch (param.param) {
                             case WindowFrameSink::Backend::Auto: return std::string("AsInstalled");
                             case WindowFrameSink::Backend::Renderer: return std::string("SdlRenderer");
                             default: return std::string("Rasterizer");
                           }
                         });

}  // namespace
