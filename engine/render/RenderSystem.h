#pragma once
// The world's list of cameras and renderers, and the building of a frame from them.
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Camera;
class Renderer;

class RenderSystem : public WorldSystem {
 public:
  explicit RenderSystem(World& world) : world_(world) {}
  ~RenderSystem() override;

  /// Fills `frame` for a `width` x `height` target (device pixels, y down), seen through the main
  /// camera (a default camera at the origin with size 5 when there is none).
  void BuildFrame(int width, int height, Frame& frame);

  /// The designated main camera: the first enabled camera (creation order) on an active object
  /// tagged "MainCamera", else the first enabled camera; nullptr when there is none.
  Camera* mainCamera() const;
  /// Enabled cameras on active objects, in creation order.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  /// Renderers that currently draw (unordered).
  size_t rendererCount() const { return renderers_.size(); }
  /// A fresh seed for a component that was given none: deterministic for a given creation order.
  uint32_t NextAutoSeed();

  World& world() const { return world_; }

 private:
  friend class Renderer;
  friend class Camera;
  void AddRenderer(Renderer* r);
  void RemoveRenderer(Renderer* r);
  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  struct SortItem {
    int space, rank, order;
    uint64_t sequence;
    Renderer* renderer;
  };
  World& world_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<SortItem> sorted_;
  uint32_t seedCounter_ = 0;
};

}  // namespace engine
