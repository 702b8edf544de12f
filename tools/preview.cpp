// preview: contact sheets of skeleton figures, rendered headless.
//
//   preview --preview-skeleton KIND [--animation NAME] [--skin SKIN] [--columns N] [--out FILE.png]
//   preview --preview-skeleton all [--out DIR]
//   preview --preview-skeleton overview [--out FILE.png]   one row of typical poses per kind
//   --from I --count N keeps a slice of the rows (long sheets are hard to view whole).
//
// One row per animation (or only NAME), each showing the pose at evenly spaced times from the
// start to the end of the animation, labelled with the name, duration and events. "all" writes
// DIR/<kind>.png for every skeleton file found under the asset roots.
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSinks.h"

using namespace engine;
namespace fs = std::filesystem;

// fontconfig (behind cairo's label text) keeps its caches until exit by design; that is not ours
// to free, so the leak checker of sanitised builds is told to skip it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

constexpr int kCellW = 288, kCellH = 162, kLabelW = 230, kRowH = kCellH + 4;

struct SheetOptions {
  std::string kind, animation, skin = "default", out;
  int columns = 6;
  size_t from = 0, count = 0;  // a slice of the rows (0: all)
};

void Usage() {
  std::fprintf(stderr,
               "usage: preview --preview-skeleton KIND|all [--animation NAME] [--skin SKIN] [--columns N] [--from I --count N] [--out FILE.png|DIR]\n");
}

// Copies a rendered cell into the sheet at (x0, y0).
void Blit(cairo_surface_t* sheet, const Bitmap& img, int x0, int y0) {
  cairo_surface_flush(sheet);
  unsigned char* dst = cairo_image_surface_get_data(sheet);
  int stride = cairo_image_surface_get_stride(sheet);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      uint32_t p = img.data()[size_t(y) * size_t(img.width()) + size_t(x)];
      uint32_t rr = p & 0xff, gg = (p >> 8) & 0xff, bb = (p >> 16) & 0xff;
      auto* out = reinterpret_cast<uint32_t*>(dst + size_t(y0 + y) * size_t(stride)) + x0 + x;
      *out = 0xff000000u | (rr << 16) | (gg << 8) | bb;
    }
  cairo_surface_mark_dirty(sheet);
}

// A world holding one figure of a kind, framed for its cells.
struct Stage {
  World world;
  SkeletonAnimation* skel = nullptr;
  explicit Stage(const std::string& kind, const std::string& skin, const SkeletonData& data) {
    Camera* cam = Camera::CreateMain(world);
    cam->backgroundColor = {0.86f, 0.88f, 0.91f, 1};
    Rect b = data.bounds();
    // Centre on the figure's feet so lying and flying poses stay in the frame.
    float halfW = std::max({-b.x, b.x + b.width, b.height * 0.7f});
    float halfH = std::max(b.height * 0.55f, halfW * kCellH / kCellW);
    cam->orthographicSize = halfH;
    cam->transform().SetPosition({0, b.y + b.height * 0.5f, -10});
    skel = world.CreateObject(kind)->AddComponent<SkeletonAnimation>();
    skel->skeletonName = kind;
    skel->SetSkin(skin);
  }
  void Pose(const std::string& anim, float t) {
    skel->state().ClearTracks();
    skel->state().SetAnimation(0, anim, false);
    skel->state().Update(t);
    skel->RefreshPose();
  }
};

// One row per kind with a few characteristic poses, for telling the kinds apart at a glance.
bool RenderOverview(const std::vector<std::string>& kinds, const std::string& skin, const fs::path& file) {
  static const char* preferred[] = {"Idle", "Walk", "Run", "Slash", "Attack", "Kick", "Punch", "Fire", "Bow_Attack",
                                    "Def", "Fly", "Ground_Attack", "Attack1", "Touch", "Car_Idle", "Ride_Car",
                                    "Bike_Idle", "Ride_Bike", "Break", "Sit Down Command", "Carry", "Win", "Fall", "Dead"};
  const int cols = 7;
  int width = kLabelW + cols * (kCellW + 2);
  int height = static_cast<int>(kinds.size()) * kRowH + 4;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  OffscreenRenderer renderer(kCellW, kCellH, 1);
  for (size_t r = 0; r < kinds.size(); ++r) {
    auto data = SkeletonData::Load(kinds[r]);
    if (!data) continue;
    Stage stage(kinds[r], skin, *data);
    int y0 = static_cast<int>(r) * kRowH + 2;
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_font_size(cr, 15);
    cairo_move_to(cr, 8, y0 + 40);
    cairo_show_text(cr, kinds[r].c_str());
    int c = 0;
    for (const char* name : preferred) {
      const AnimationData* a = data->FindAnimation(name);
      if (!a || c >= cols) continue;
      stage.Pose(name, a->events.empty() ? a->duration * 0.3f : a->events.front().time);
      int x0 = kLabelW + c * (kCellW + 2);
      Blit(sheet, renderer.Render(stage.world), x0, y0);
      cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
      cairo_set_font_size(cr, 11);
      cairo_move_to(cr, x0 + 4, y0 + 13);
      cairo_show_text(cr, name);
      ++c;
    }
  }
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(sheet, file.string().c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  if (ok) std::printf("%s\n", file.string().c_str());
  return ok;
}

bool RenderSheet(const SheetOptions& o, const std::string& kind, const fs::path& file) {
  auto data = SkeletonData::Load(kind);
  if (!data) {
    std::fprintf(stderr, "preview: no skeleton data for %s\n", kind.c_str());
    return false;
  }
  std::vector<const AnimationData*> rows;
  for (auto& a : data->animations())
    if (o.animation.empty() || a.name == o.animation) rows.push_back(&a);
  if (o.from > 0 || o.count > 0) {
    size_t end = o.count ? std::min(rows.size(), o.from + o.count) : rows.size();
    rows = std::vector<const AnimationData*>(rows.begin() + std::min(o.from, rows.size()), rows.begin() + std::max(end, std::min(o.from, rows.size())));
  }
  if (rows.empty()) {
    std::fprintf(stderr, "preview: %s has no animation %s\n", kind.c_str(), o.animation.c_str());
    return false;
  }
  Stage stage(kind, o.skin, *data);
  OffscreenRenderer renderer(kCellW, kCellH, 1);

  int cols = std::max(1, o.columns);
  int width = kLabelW + cols * (kCellW + 2);
  int height = static_cast<int>(rows.size()) * kRowH + 30;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_font_size(cr, 16);
  cairo_move_to(cr, 8, 20);
  cairo_show_text(cr, (kind + "  (skin " + o.skin + ")").c_str());
  for (size_t r = 0; r < rows.size(); ++r) {
    const AnimationData& a = *rows[r];
    int y0 = 30 + static_cast<int>(r) * kRowH;
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_font_size(cr, 14);
    cairo_move_to(cr, 8, y0 + 40);
    cairo_show_text(cr, ("\"" + a.name + "\"").c_str());
    char line[128];
    std::snprintf(line, sizeof line, "%.2f s", a.duration);
    cairo_set_font_size(cr, 12);
    cairo_move_to(cr, 8, y0 + 60);
    cairo_show_text(cr, line);
    std::string events;
    for (auto& e : a.events) {
      std::snprintf(line, sizeof line, "%s@%.2f ", e.name.c_str(), e.time);
      events += line;
    }
    cairo_move_to(cr, 8, y0 + 78);
    cairo_show_text(cr, events.c_str());
    for (int c = 0; c < cols; ++c) {
      float t = cols == 1 ? 0 : a.duration * float(c) / float(cols - 1);
      stage.Pose(a.name, t);
      int x0 = kLabelW + c * (kCellW + 2);
      Blit(sheet, renderer.Render(stage.world), x0, y0);
      std::snprintf(line, sizeof line, "%.2f", t);
      cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
      cairo_set_font_size(cr, 11);
      cairo_move_to(cr, x0 + 4, y0 + 13);
      cairo_show_text(cr, line);
    }
  }
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(sheet, file.string().c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  if (!ok) std::fprintf(stderr, "preview: cannot write %s\n", file.string().c_str());
  else std::printf("%s\n", file.string().c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  SheetOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--preview-skeleton") o.kind = next();
    else if (a == "--animation") o.animation = next();
    else if (a == "--skin") o.skin = next();
    else if (a == "--columns") o.columns = std::atoi(next().c_str());
    else if (a == "--out") o.out = next();
    else if (a == "--from") o.from = std::strtoul(next().c_str(), nullptr, 10);
    else if (a == "--count") o.count = std::strtoul(next().c_str(), nullptr, 10);
    else {
      Usage();
      return 2;
    }
  }
  if (o.kind.empty()) {
    Usage();
    return 2;
  }
  Log::SetEnabled(true);
  if (o.kind != "all" && o.kind != "overview") {
    fs::path out = o.out.empty() ? fs::path(o.kind + ".png") : fs::path(o.out);
    return RenderSheet(o, o.kind, out) ? 0 : 1;
  }
  std::set<std::string> kinds;
  for (const auto& root : Paths::AssetRoots()) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / "skeletons", ec))
      if (e.path().extension() == ".json") kinds.insert(e.path().stem().string());
  }
  if (o.kind == "overview") {
    bool done = !kinds.empty() && RenderOverview({kinds.begin(), kinds.end()}, o.skin, o.out.empty() ? "overview.png" : o.out);
    cairo_debug_reset_static_data();
    return done ? 0 : 1;
  }
  fs::path dir = o.out.empty() ? fs::path("skeleton-previews") : fs::path(o.out);
  fs::create_directories(dir);
  bool ok = !kinds.empty();
  for (const auto& k : kinds) ok = RenderSheet(o, k, dir / (k + ".png")) && ok;
  cairo_debug_reset_static_data();
  return ok ? 0 : 1;
}
