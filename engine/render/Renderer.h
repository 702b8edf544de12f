#pragma once
// Base of every component that draws: sprites, lines, particles, skeletons, UI canvases.
//
// Renderers draw in this order: world renderers first, then canvas (screen-space) renderers; within
// each, by sorting layer rank (SortingLayers), then order in layer, then creation order. A renderer
// emits its own commands in the order they should appear. Only enabled renderers on objects active
// in the hierarchy draw.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Registry.h"

namespace engine {

class DrawList;
class RenderSystem;

enum class DrawSpace : uint8_t {
  /// World units, seen through the main camera.
  World = 0,
  /// Canvas units over the game area (see Screen.h), drawn after every world renderer.
  Canvas = 1,
};

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  /// Sorting layer by name (unknown names rank like "Default").
  std::string sortingLayerName = "Default";
  /// Order within the layer: higher draws later (on top).
  int sortingOrder = 0;

  template <class Self>
  static void DescribeFields(FieldList<Self>& f) {
    f.Add("sortingLayerName", &Renderer::sortingLayerName, [](const std::string& name) {
      return SortingLayers::Exists(name) ? std::string() : "unknown sorting layer '" + name + "'";
    });
    f.Add("sortingOrder", &Renderer::sortingOrder);
  }

  virtual DrawSpace space() const { return DrawSpace::World; }
  /// Adds this renderer's commands; the list is already set to its space.
  virtual void Draw(DrawList& list) = 0;

  /// Increases with every renderer made in the run: the last tie-break of the draw order.
  uint64_t creationSequence() const { return sequence_; }

  /// Derived classes that override these must call them: they put the renderer on the world's list.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  uint64_t sequence_;
  RenderSystem* system_ = nullptr;
  size_t slot_ = 0;
};

}  // namespace engine
