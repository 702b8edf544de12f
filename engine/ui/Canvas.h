#pragma once
// A UI canvas: the root of a tree of UI elements (images, texts, widgets), drawn in hierarchy order.
//
// Screen space (the default): the canvas covers the letterboxed game area and is laid out in
// interface units scaled from `referenceResolution`, matching its width (matchWidthOrHeight 0),
// its height (1) or a blend (log-interpolated). With the 16:9 game area and the 1920 x 1080
// reference both give 1920 x 1080 units. The canvas drives its own transform so that the WORLD
// position of anything on it is in screen pixels (origin bottom-left, y up), the convention of touch
// positions and of Camera::WorldToScreenPoint: a touch can be compared with an element's position
// as it is. Screen-space canvases draw over the world.
//
// World space: the canvas is placed in the world by its transform; its rect comes from its
// RectTransform (sizeDelta, pivot) in interface units, and `worldScale` (world units per interface
// unit; > 0) is written to its transform's local scale, so that children's world positions are
// world units: a bubble follows a character by setting its world position, while its size stays
// in interface units. It is drawn with the world through the main camera, sorted like any renderer
// (sorting layer, then order); `worldCamera` (else the main camera) turns touches into its space.
//
// Order. Canvases draw by the renderers' order (world ones with the world, screen ones after it,
// each by sorting layer then `sortingOrder`, then creation); a canvas draws its elements
// depth-first in sibling order, so a later sibling covers an earlier one. A canvas nested in
// another is part of it, unless `overrideSorting` is set: then it draws (and catches touches) by
// its own sorting order, in the space of the outer canvas.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

class Graphic;
class DrawList;

enum class CanvasRenderMode : uint8_t { ScreenSpace = 0, WorldSpace = 1 };
STORYBET_ENUM_RANGE(CanvasRenderMode, ScreenSpace, WorldSpace)

class Canvas : public Renderer {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  /// Screen space: the resolution the layout is made for.
  Vec2 referenceResolution{1920, 1080};
  /// Screen space: 0 scales by width, 1 by height, between: a log blend.
  float matchWidthOrHeight = 0;
  /// World space: the camera touches are seen through (empty: the main camera).
  Ref<Camera> worldCamera;
  /// World space: world units per interface unit, written to the transform's scale (0: the
  /// transform's own scale is used).
  float worldScale = 0.01f;
  /// A nested canvas with this set sorts by its own sortingLayerName / sortingOrder.
  bool overrideSorting = false;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    Renderer::DescribeFields(f);
    f.Add("renderMode", &Canvas::renderMode);
    f.Add("referenceResolution", &Canvas::referenceResolution);
    f.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f.Add("worldCamera", &Canvas::worldCamera);
    f.Add("worldScale", &Canvas::worldScale);
    f.Add("overrideSorting", &Canvas::overrideSorting);
  }

  /// No enclosing canvas.
  bool isRootCanvas() const;
  /// Draws on its own: a root canvas, or a nested one with overrideSorting.
  bool drawsItself() const;
  /// The outermost enclosing canvas (itself for a root).
  const Canvas* rootCanvas() const;
  Canvas* rootCanvas();
  /// Of the root canvas.
  bool isScreenSpace() const;
  /// Screen space: screen pixels per interface unit (1 in the 1920 x 1080 headless screen).
  float scaleFactor() const;
  /// Screen space: the canvas size in interface units. World space: its rect size.
  Vec2 size() const;
  /// The root canvas's rect in its own local space (what its children are laid out in).
  Rect rect() const;
  /// World space: worldCamera or, when empty, the main camera (may be nullptr). Screen space: nullptr.
  Camera* eventCamera() const;

  // ---- conversions ("UI world" = the world space of this canvas's elements, see above)
  /// A UI world point to screen pixels.
  Vec2 UiToScreenPoint(Vec3 uiWorld) const;
  /// Screen pixels to a UI world point on the canvas plane.
  Vec3 ScreenToUiPoint(Vec2 screen) const;
  /// A point of the game world to the UI world: where an element must be to cover that point
  /// (through `camera`, default the main camera, for a screen-space canvas).
  Vec3 GameWorldToUi(Vec3 gameWorld, const Camera* camera = nullptr) const;
  /// A UI world point to the game world on the plane z = 0 (the reverse of GameWorldToUi).
  Vec3 UiToGameWorld(Vec3 uiWorld, const Camera* camera = nullptr) const;

  /// Drives the root transform (screen placement or world scale) and brings every RectTransform
  /// below in step. Runs in the late update, before drawing and before touches are routed.
  void UpdateLayout();

  /// One drawn element with the state its canvas groups give it.
  struct Element {
    Graphic* graphic = nullptr;
    /// The element's rect in its local space.
    Rect rect;
    /// Product of the enclosing groups' alphas.
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  /// The elements this canvas draws, in drawing order (also lays out, like UpdateLayout).
  void CollectElements(std::vector<Element>& out);

  /// The canvas that draws `object`: the nearest enclosing one that draws itself, or nullptr.
  static Canvas* DrawingCanvasOf(const Object& object);
  /// The nearest enclosing canvas (the object's own included), or nullptr.
  static Canvas* NearestCanvasOf(const Object& object);

  DrawSpace space() const override;
  void Draw(DrawList& list) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override { if (drawsItself()) UpdateLayout(); }

 private:
  void DriveRootTransform();
  /// Maps UI world to the draw list's space.
  Affine2D UiToDrawSpace() const;
};

}  // namespace engine
