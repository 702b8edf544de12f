/*
 * Keeps one process-wide table of layer names and one ordered list of sorting layers, both behind
 * the same mutex. Each public call holds the lock for its whole body, except the mask builder,
 * which goes through the name lookup once per name. Either reset restores both the names and the
 * order.
 */
#include "engine/core/Layers.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace engine {

namespace {
struct LayerState {
  std::mutex mutex;
  std::array<std::string, Layers::kCount> names;
  std::vector<std::string> sorting;
  LayerState() { Reset(); }
  void Reset() {
    names.fill("");
    names[0] = "Default";
    names[5] = "UI";
    sorting = {"Default", "Background", "Gameplay", "UI"};
  }
};
// Built on the first call, which C++ makes thread-safe, so the mutex exists before anyone locks
// it.
LayerState& State() {
  static LayerState s;
  return s;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
  std::lock_guard lock(State().mutex);
  // The lowest index wins when two layers share a name; an empty name never matches an unnamed
  // slot.
  for (int i = 0; i < kCount; ++i)
    if (!name.empty() && State().names[size_t(i)] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  std::lock_guard lock(State().mutex);
  if (layer < 0 || layer >= kCount) return "";
  return State().names[size_t(layer)];
}

void Layers::SetName(int layer, const std::string& name) {
  std::lock_guard lock(State().mutex);
  if (layer >= 0 && layer < kCount) State().names[size_t(layer)] = name;
}

uint32_t Layers::GetMask(const std::vector<std::string>& names) {
  uint32_t mask = 0;
  for (auto& n : names) {
    // No lock is held here, as NameToLayer takes the non-recursive mutex itself. By default
    // {"Default", "UI"} sets bits 0 and 5, giving 33.
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

void Layers::ResetDefaults() {
  std::lock_guard lock(State().mutex);
  State().Reset();
}

int SortingLayers::Rank(const std::string& name) {
  std::lock_guard lock(State().mutex);
  auto& s = State().sorting;
  auto it = std::find(s.begin(), s.end(), name);
  if (it == s.end()) it = std::find(s.begin(), s.end(), "Default");
  return it == s.end() ? 0 : int(it - s.begin());
}

bool SortingLayers::Exists(const std::string& name) {
  std::lock_guard lock(State().mutex);
  auto& s = State().sorting;
  return std::find(s.begin(), s.end(), name) != s.end();
}

std::vector<std::string> SortingLayers::Names() {
  std::lock_guard lock(State().mutex);
  return State().sorting;
}

void SortingLayers::SetOrder(std::vector<std::string> names) {
  std::lock_guard lock(State().mutex);
  // Keeps the entry Rank falls back on: {"A"} becomes {"Default", "A"}.
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
  State().sorting = std::move(names);
}

void SortingLayers::Ensure(const std::string& name) {
  std::lock_guard lock(State().mutex);
  auto& s = State().sorting;
  if (std::find(s.begin(), s.end(), name) == s.end()) s.push_back(name);
}

void SortingLayers::ResetDefaults() {
  std::lock_guard lock(State().mutex);
  State().Reset();
}

}  // namespace engine
