#pragma once
// Rects of screen-space interface elements, in screen pixels (origin bottom-left), for tests that
// check where things are drawn, and the pictures such tests can leave behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

inline engine::Rect ScreenRect(engine::Object* o) {
  engine::Vec3 c[4];
  o->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

inline bool Encloses(const engine::Rect& outer, const engine::Rect& inner) {
  return outer.x <= inner.x && inner.x + inner.width <= outer.x + outer.width && outer.y <= inner.y &&
         inner.y + inner.height <= outer.y + outer.height;
}

/// With STORYBET_SHOTS naming a folder, `image` is saved there as NAME.png: a test run that also
/// shows what the test has just checked.
inline void SaveShotIfAsked(const engine::Bitmap& image, const std::string& name) {
  const char* dir = std::getenv("STORYBET_SHOTS");
  if (!dir || !*dir) return;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string error;
  if (!image.SavePng(std::filesystem::path(dir) / (name + ".png"), error)) ADD_FAILURE() << error;
}
