/*
 * Reads number arrays of a bounded length, and colours given as such arrays or as hex strings.
 * Elements go into the caller's buffer as they pass, so a refused array can leave it partly
 * filled.
 */
#include "engine/core/FieldTraits.h"

namespace engine {

bool detail::ReadFloatArray(const Json& v, float* out, size_t minCount, size_t maxCount, ReadContext& ctx,
                            const char* what) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
    ctx.Error(std::string("expected ") + what + ", found " + (v.is_array() ? "an array of " + std::to_string(v.size()) : std::string(v.type_name())));
    return false;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    ReadContext::Scope s(ctx, std::to_string(i));
    if (!ReadFloat(v[i], out[i], ctx)) return false;
  }
  return true;
}

bool FieldTraits<Color>::Read(const Json& v, Color& out, ReadContext& ctx) {
  if (v.is_string()) {
    if (Color::FromHex(v.get<std::string>().c_str(), out)) return true;
    ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + v.get<std::string>() + "\"");
    return false;
  }
  // Alpha stays 1 when only three numbers are given: [1, 0, 0] becomes (1, 0, 0, 1).
  float f[4] = {1, 1, 1, 1};
  if (!detail::ReadFloatArray(v, f, 3, 4, ctx, "a colour [r, g, b] or [r, g, b, a] or \"#rrggbb\"")) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

}  // namespace engine
