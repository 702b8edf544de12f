/*
 * Lists a renderer with its world's RenderSystem on enable and removes it on disable or
 * destruction; system_ tells whether there is anything to do.
 */
#include "engine/render/Renderer.h"

#include <atomic>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
std::atomic<uint64_t> gNextSequence{1};
}

Renderer::Renderer() : sequence_(gNextSequence.fetch_add(1)) {}

Renderer::~Renderer() {
  if (system_) system_->RemoveRenderer(this);
}

void Renderer::OnEnable() {
  if (!system_ && world()) world()->System<RenderSystem>().AddRenderer(this);
}

void Renderer::OnDisable() {
  if (system_) system_->RemoveRenderer(this);
}

}  // namespace engine
