// soundgen: synthesises the game's placeholder sound clips from short recipes.
//
//   soundgen RECIPES.json OUTDIR
//
// Every entry of "clips" names a resource path ("Sounds/Characters/Slash", "Main Music") and becomes
// OUTDIR/<path>.wav, mono 22050 Hz. An entry is either an effect ("layers") or a tune ("music") played by
// the shared "instruments". Output is deterministic, and files whose bytes would not change are left alone
// so incremental builds stay quiet.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using json = nlohmann::json;
using Buffer = std::vector<double>;
namespace fs = std::filesystem;

// Recipe times are in seconds and become sample positions by multiplying by this rate, which
// encodeWav also writes into the header.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// main catches this, prints the message and exits with 1. Clips finished before the failure stay
// written.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// splitmix64: tiny, and identical on every platform, so builds are reproducible.
struct Rng {
  // Every draw advances this, so the order of draws shapes the sound: one extra draw changes all
  // later noise in the same clip.
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits and scales by 2^-53, so the result lies in [0, 1) and fits a double
  // exactly.
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double bipolar() { return uniform() * 2.0 - 1.0; }
};

// Seeds each clip's Rng, so a change here alters every clip that uses noise, jitter or dither.
// Bytes are taken as unsigned char so that names beyond ASCII hash alike whether plain char is
// signed or not.
std::uint64_t hashName(const std::string& s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// Catches typos in recipes: an unknown key would otherwise be silently ignored.
void checkKeys(const json& j, const std::set<std::string>& known, const std::string& where) {
  if (!j.is_object()) fail(where + ": expected an object");
  for (const auto& [key, value] : j.items())
    if (!known.contains(key)) fail(where + ": unknown key \"" + key + "\"");
}

// A frequency over time: a constant, a glide start->end over the layer's length, or [[t, hz], ...].
// Interpolation is in log space so glides sound even.
struct Curve {
  // at() walks these in order, so times must ascend.
  std::vector<std::pair<double, double>> points;
  bool overLength = false;  // point times are fractions of the layer's length

  // A missing value gives the fallback. An end value replaces the whole curve by a glide from its
  // first frequency: f 800 with f1 200 becomes (0, 800), (1, 200).
  static Curve parse(const json& j, double fallback, const json* end) {
    Curve c;
    if (j.is_null()) c.points = {{0.0, fallback}};
    else if (j.is_number()) c.points = {{0.0, j.get<double>()}};
    else
      for (const auto& p : j) c.points.emplace_back(p.at(0).get<double>(), p.at(1).get<double>());
    if (end && !end->is_null()) {
      c.points = {{0.0, c.points.front().second}, {1.0, end->get<double>()}};
      c.overLength = true;
    }
    // at() raises the ratio of two frequencies to a power, which has no usable result for zero or
    // negative values.
    for (const auto& p : c.points)
      if (p.second <= 0) fail("frequencies must be positive");
    return c;
  }
  bool constant() const { return points.size() == 1; }
  // Holds the first value before the first point and the last value after the last. Halfway
  // through a glide from 800 to 200 this gives 800 * 0.25^0.5 = 400, the middle in pitch, not 500.
  double at(double t, double length) const {
    if (overLength) t = length > 0 ? t / length : 1.0;
    if (t <= points.front().first) return points.front().second;
    for (std::size_t i = 1; i < points.size(); ++i) {
      // Earlier points are already known to be at or before t, so the divisor below is above zero
      // even when two points share a time.
      if (t < points[i].first) {
        const auto& [t0, v0] = points[i - 1];
        const double u = (t - t0) / (points[i].first - t0);
        return v0 * std::pow(points[i].second / v0, u);
      }
    }
    return points.back().second;
  }
};

// Zero-delay-feedback state-variable filter: stable even when swept close to Nyquist.
struct Svf {
  // ic1 and ic2 carry the signal from sample to sample, so each sound needs its own filter. g is
  // cached for lastCut, whose -1 can never equal a clamped cutoff, so the first call computes it.
  double ic1 = 0, ic2 = 0, lastCut = -1, g = 0;
  double process(double x, double cut, double q, char mode) {
    // The tangent below grows without bound towards half the sample rate; the upper limit here is
    // 9922.5 Hz.
    cut = std::clamp(cut, 20.0, kRate * 0.45);
    if (cut != lastCut) g = std::tan(kPi * cut / kRate), lastCut = cut;
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    const double v3 = x - ic2;
    // v1 is the band-pass and v2 the low-pass output. Both are solved from the old ic1 and ic2, so
    // the two states may only be updated afterwards.
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    if (mode == 'b') return v1 * k;  // unity gain at the centre
    // The high-pass is what remains of the input once the damped band-pass and the low-pass are
    // taken away.
    if (mode == 'h') return x - k * v1 - v2;
    return v2;
  }
};

// The first three formants of each vowel (Hz) and their levels.
struct Vowel {
  double f[3];
  double g[3];
};
// Layer::parse calls this just to reject unknown letters before rendering starts. The table is
// static, so the returned reference stays valid.
const Vowel& vowel(char name) {
  static const std::map<char, Vowel> table = {
      {'a', {{730, 1090, 2440}, {1.0, 0.50, 0.25}}}, {'e', {{530, 1840, 2480}, {1.0, 0.40, 0.25}}},
      {'i', {{300, 2290, 3010}, {1.0, 0.30, 0.20}}}, {'o', {{570, 840, 2410}, {1.0, 0.60, 0.15}}},
      {'u', {{320, 870, 2240}, {1.0, 0.40, 0.10}}}};
  auto it = table.find(name);
  if (it == table.end()) fail(std::string("unknown vowel '") + name + "'");
  return it->second;
}

// Noise and Dust have no phase: render draws them from the Rng, and oscillator covers only the
// first four.
enum class Wave { Sine, Triangle, Saw, Square, Noise, Dust };

// Rounds off the jump of a saw or square within one sample either side of the wrap, to reduce
// aliasing. t is the phase in [0, 1) and dt the phase step per sample. The result runs from -1 to
// 0 just after the wrap and from 0 to 1 just before it.
double polyBlep(double t, double dt) {
  if (dt <= 0) return 0;
  if (t < dt) { t /= dt; return t + t - t * t - 1.0; }
  if (t > 1.0 - dt) { t = (t - 1.0) / dt; return t * t + t + t + 1.0; }
  return 0;
}

// Phase runs from 0 to 1 per cycle. A saw at phase 0 gives -1 - (-1) = 0, the middle of its jump;
// sine and triangle have no jump and need no correction.
double oscillator(Wave w, double phase, double dt) {
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Triangle: return 1.0 - 4.0 * std::abs(phase - 0.5);
    case Wave::Saw: return 2.0 * phase - 1.0 - polyBlep(phase, dt);
    case Wave::Square:
      // A square jumps up at phase 0 and down at 0.5, so the second correction is shifted by half
      // a cycle and subtracted.
      return (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 0.5, 1.0), dt);
    default: return 0;
  }
}

// One sound source with its envelope, modulation and filters, optionally repeated.
struct Layer {
  Wave wave = Wave::Sine;
  Curve freq, cut;
  // All in seconds but gain. d is a time constant: the level falls to about 37% in every d seconds
  // after the attack, and 0 means no decay.
  double at = 0, dur = 0.2, a = 0.005, d = 0, r = 0.02, gain = 1;
  // An fmRatio above 0 replaces the sine, triangle, saw or square by a sine whose phase is
  // modulated at fmRatio times its frequency. The index is the depth in radians.
  double fmRatio = 0, fmIndex = 0, fmIndexEnd = 0;
  double vibRate = 0, vibDepth = 0, tremRate = 0, tremDepth = 0;
  // 0 for no filter, otherwise 'l', 'b' or 'h' as Svf::process expects.
  char filter = 0;
  // detune is in cents, density in average clicks per second for Dust; a drive of 0 skips the
  // distortion.
  double q = 0.707, drive = 0, detune = 0, density = 200, formantScale = 1;
  std::vector<std::string> vowels;  // cycled per repetition; "a>o" glides
  int repeat = 1;
  // every is the seconds between repetitions and jitter a fraction of it. pitchJitter and step are
  // in semitones, and gainStep multiplies the level once per repetition.
  double every = 0, jitter = 0, pitchJitter = 0, step = 0, gainStep = 1;

  // defaultFreq is 440 for effects. Instruments pass 1, because there the curve is a multiple of
  // the note's frequency.
  static Layer parse(const json& j, double defaultFreq, const std::string& where) {
    // A key read below must also be listed here, or recipes using it are refused.
    checkKeys(j, {"wave", "f", "f1", "at", "dur", "a", "d", "r", "gain", "fm", "idx", "idx1", "vib", "trem",
                  "filter", "cut", "cut1", "q", "vowel", "fscale", "drive", "detune", "density", "repeat",
                  "every", "jitter", "pjitter", "step", "gstep"},
              where);
    static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine},   {"tri", Wave::Triangle},
                                                      {"saw", Wave::Saw},     {"square", Wave::Square},
                                                      {"noise", Wave::Noise}, {"dust", Wave::Dust}};
    Layer l;
    const auto w = waves.find(j.value("wave", "sine"));
    if (w == waves.end()) fail(where + ": unknown wave");
    l.wave = w->second;
    // Passed on for an absent key, since indexing a const json object with a missing key is not
    // allowed.
    const json none;
    l.freq = Curve::parse(j.contains("f") ? j["f"] : none, defaultFreq, j.contains("f1") ? &j["f1"] : nullptr);
    l.at = j.value("at", 0.0), l.dur = j.value("dur", 0.2);
    l.a = j.value("a", 0.005), l.d = j.value("d", 0.0), l.r = j.value("r", 0.02), l.gain = j.value("gain", 1.0);
    l.fmRatio = j.value("fm", 0.0), l.fmIndex = j.value("idx", 0.0), l.fmIndexEnd = j.value("idx1", l.fmIndex);
    // The depth comes in semitones and is kept as a ratio less 1: 12 gives 1, and half a semitone
    // about 0.029.
    if (j.contains("vib")) l.vibRate = j["vib"].at(0), l.vibDepth = std::pow(2.0, j["vib"].at(1).get<double>() / 12) - 1;
    if (j.contains("trem")) l.tremRate = j["trem"].at(0), l.tremDepth = j["trem"].at(1);
    if (j.contains("filter")) {
      const std::string f = j["filter"];
      if (f != "lp" && f != "bp" && f != "hp") fail(where + ": filter is lp, bp or hp");
      l.filter = f[0];
      l.cut = Curve::parse(j.contains("cut") ? j["cut"] : none, 1000, j.contains("cut1") ? &j["cut1"] : nullptr);
    }
    l.q = j.value("q", 0.707), l.drive = j.value("drive", 0.0), l.detune = j.value("detune", 0.0);
    l.density = j.value("density", 200.0), l.formantScale = j.value("fscale", 1.0);
    if (j.contains("vowel")) {
      if (j["vowel"].is_string()) l.vowels = {j["vowel"].get<std::string>()};
      else l.vowels = j["vowel"].get<std::vector<std::string>>();
      // Letters sit at even positions and the separators between them are skipped: "a>o" checks
      // 'a' and 'o'.
      for (const auto& v : l.vowels)
        for (std::size_t i = 0; i < v.size(); i += 2) vowel(v[i]);
    }
    l.repeat = j.value("repeat", 1), l.every = j.value("every", 0.0), l.jitter = j.value("jitter", 0.0);
    l.pitchJitter = j.value("pjitter", 0.0), l.step = j.value("step", 0.0), l.gainStep = j.value("gstep", 1.0);
    if (l.dur <= 0 || l.repeat < 1 || l.q <= 0) fail(where + ": dur, repeat and q must be positive");
    return l;
  }
};

// Makes a rate a whole number of cycles per loop so a sustained layer joins its own start without a click.
double fitLoop(double hz, double loopLength) {
  // A length of 0 means the sound does not loop, and a rate of 0 means the modulation is off.
  if (loopLength <= 0 || hz <= 0) return hz;
  // 3.3 Hz over 2 s is 6.6 cycles, which rounds to 7 and gives 3.5 Hz. The minimum of one cycle
  // keeps a slow rate from rounding to a standstill.
  return std::max(1.0, std::round(hz * loopLength)) / loopLength;
}

// The values that differ between repetitions, worked out by play; render takes everything else
// from the Layer.
struct Instance {
  double start = 0, pitch = 1, gain = 1, dur = 0;
  std::string vowel;
};

// Mixes one sound into out, growing it as needed. Each sample passes through source, envelope,
// vowel formants, filter, drive, tremolo and gain in that order; drive is not linear, so moving it
// changes the tone.
void render(const Layer& l, const Instance& in, Buffer& out, Rng& rng, double loopLength) {
  constexpr double kFilterTail = 0.1;  // let filters ring out past the envelope
  const double length = in.dur + l.r;
  // Jitter can push a start below zero, which would not convert to an index.
  const std::size_t first = static_cast<std::size_t>(std::max(0.0, in.start) * kRate + 0.5);
  const std::size_t count = static_cast<std::size_t>((length + kFilterTail) * kRate);
  if (out.size() < first + count) out.resize(first + count, 0.0);

  // Only a constant pitch is fitted to the loop; a gliding one follows its curve unchanged.
  const bool fixedPitch = l.freq.constant();
  const double fixedHz = fitLoop(l.freq.at(0, length) * in.pitch, loopLength);
  const double vibRate = fitLoop(l.vibRate, loopLength), tremRate = fitLoop(l.tremRate, loopLength);
  const double detuneRatio = std::pow(2.0, l.detune / 1200);
  // The detuned second oscillator starts a quarter cycle apart so the two do not begin in step.
  double phase = 0, phase2 = 0.25, modPhase = 0;
  Svf filt, formant[3];

  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // A linear rise; an attack of 0 starts at full level and avoids the division.
    double env = l.a > 0 ? std::min(1.0, t / l.a) : 1.0;
    if (l.d > 0) env *= std::exp(-std::max(0.0, t - l.a) / l.d);
    // The release scales whatever level the decay has left, reaching zero at in.dur + r. The
    // remaining samples carry only the ringing of the filters.
    if (t >= in.dur) env *= l.r > 0 ? std::max(0.0, 1.0 - (t - in.dur) / l.r) : 0.0;

    double hz = fixedPitch ? fixedHz : l.freq.at(t, length) * in.pitch;
    if (l.vibDepth != 0) hz *= 1.0 + l.vibDepth * std::sin(kTwoPi * vibRate * t);
    const double dt = hz / kRate;
    double s = 0;
    // A silent sample draws no random number, so envelope changes also shift later noise. The
    // phases still advance and the filters still run on s = 0.
    if (env > 0) {
      // Dust fires with a chance of density / kRate per sample: 200 gives about 0.9%, or 200
      // clicks a second on average.
      if (l.wave == Wave::Noise) s = rng.bipolar();
      else if (l.wave == Wave::Dust) s = rng.uniform() < l.density / kRate ? rng.bipolar() : 0.0;
      else if (l.fmRatio > 0) {
        const double index = l.fmIndex + (l.fmIndexEnd - l.fmIndex) * std::min(1.0, t / length);
        s = std::sin(kTwoPi * phase + index * std::sin(kTwoPi * modPhase));
      } else {
        s = oscillator(l.wave, phase, dt);
        if (l.detune != 0) s = 0.5 * (s + oscillator(l.wave, phase2, dt * detuneRatio));
      }
      s *= env;
    }
    // Adding up steps keeps the wave continuous while hz changes, and removing the whole part
    // keeps the phase in the [0, 1) that oscillator needs.
    phase += dt, phase -= std::floor(phase);
    phase2 += dt * detuneRatio, phase2 -= std::floor(phase2);
    modPhase += dt * l.fmRatio, modPhase -= std::floor(modPhase);

    if (!in.vowel.empty()) {  // parallel formant band-passes, gliding along "a>o>..."
      // "a>o" has 3 characters and so n = 2 vowels; pos then runs from 0 to 1 over the sound and
      // stays at the last vowel during the release.
      const std::size_t n = (in.vowel.size() + 1) / 2;
      const double pos = n > 1 ? std::min(1.0, t / std::max(1e-6, in.dur)) * static_cast<double>(n - 1) : 0.0;
      // At the end pos reaches n - 1, so this index and the next one are both held to the last
      // vowel.
      const std::size_t k = std::min(n - 1, static_cast<std::size_t>(pos));
      const Vowel& v0 = vowel(in.vowel[2 * k]);
      const Vowel& v1 = vowel(in.vowel[2 * std::min(n - 1, k + 1)]);
      const double u = pos - static_cast<double>(k);
      static constexpr double kQ[3] = {6, 10, 14};
      double sum = 0;
      for (int f = 0; f < 3; ++f) {
        const double fc = (v0.f[f] + (v1.f[f] - v0.f[f]) * u) * l.formantScale;
        sum += (v0.g[f] + (v1.g[f] - v0.g[f]) * u) * formant[f].process(s, fc, kQ[f], 'b');
      }
      s = 2.5 * sum;
    }
    if (l.filter) s = filt.process(s, l.cut.at(t, length), l.q, l.filter);
    // Dividing by tanh(drive) keeps an input of 1 at 1 while lifting quieter parts: with drive 2,
    // 0.5 becomes about 0.79.
    if (l.drive > 0) s = std::tanh(l.drive * s) / std::tanh(l.drive);
    // Swings between 1 and 1 - tremDepth, starting at 1: a depth of 0.4 dips to 0.6.
    if (l.tremDepth > 0) s *= 1.0 - l.tremDepth * 0.5 * (1.0 - std::cos(kTwoPi * tremRate * t));
    out[first + i] += in.gain * l.gain * s;
  }
}

// Plays every repetition of a layer; pitch is a multiplier (note frequency for instruments, 1 for effects).
void play(const Layer& l, Buffer& out, Rng& rng, double start, double pitch, double gain, double dur,
          double loopLength) {
  // Each repetition takes two draws here even when both jitters are 0, so turning jitter on or off
  // does not by itself shift the random sequence.
  for (int k = 0; k < l.repeat; ++k) {
    Instance in;
    // With every 0.2 and jitter 0.5 the start moves by up to 0.05 s either way.
    in.start = start + l.at + k * l.every + l.jitter * l.every * 0.5 * rng.bipolar();
    in.pitch = pitch * std::pow(2.0, (l.step * k + l.pitchJitter * rng.bipolar()) / 12);
    in.gain = gain * std::pow(l.gainStep, k);
    // Notes pass their own length; effects and drum hits pass 0 to keep the layer's.
    in.dur = dur > 0 ? dur : l.dur;
    if (!l.vowels.empty()) in.vowel = l.vowels[static_cast<std::size_t>(k) % l.vowels.size()];
    render(l, in, out, rng, loopLength);
  }
}

// Loops: whatever rings past the end belongs to the start of the next pass.
void fold(Buffer& b, std::size_t length) {
  if (length == 0) return;
  // The modulo wraps a tail longer than the whole loop as often as needed.
  for (std::size_t i = length; i < b.size(); ++i) b[i % length] += b[i];
  // Also pads a buffer that is shorter than the loop with silence.
  b.resize(length, 0.0);
}

std::vector<Layer> parseLayers(const json& arr, double defaultFreq, const std::string& where) {
  std::vector<Layer> layers;
  for (std::size_t i = 0; i < arr.size(); ++i)
    layers.push_back(Layer::parse(arr[i], defaultFreq, where + " layer " + std::to_string(i)));
  return layers;
}

Buffer renderEffect(const json& clip, Rng& rng, const std::string& where) {
  const bool loop = clip.value("loop", false);
  const double len = clip.value("len", 0.0);
  if (loop && len <= 0) fail(where + ": a loop needs its \"len\"");
  Buffer out;
  // Passing a loop length of 0 for one-shot effects turns fitLoop off.
  for (const Layer& l : parseLayers(clip.at("layers"), 440, where)) play(l, out, rng, 0, 1, 1, 0, loop ? len : 0);
  // Loops leave before the trimming and fading below, which would cut a gap into the join.
  if (loop) return fold(out, static_cast<std::size_t>(len * kRate + 0.5)), out;

  std::size_t end = out.size();
  // For a one-shot, len can only shorten the sound.
  if (len > 0) end = std::min(end, static_cast<std::size_t>(len * kRate));
  double peak = 0;
  for (double s : out) peak = std::max(peak, std::abs(s));
  while (end > 0 && std::abs(out[end - 1]) < peak * 1e-3) --end;  // drop the silent tail
  // Keeps up to 110 samples (5 ms) past the last audible one to give the fade room.
  out.resize(std::min(out.size(), end + kRate / 200), 0.0);
  const std::size_t fade = std::min<std::size_t>(out.size(), kRate / 200);
  // i counts back from the end: the last sample is multiplied by 0, the one before it by 1/110,
  // and so on.
  for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<double>(i) / fade;
  return out;
}

// Tokens: "." rest, "_" holds the previous note, "x"/"X" a (loud) drum hit, otherwise scale degrees joined
// by "+" (a chord), each optionally followed by '#' or 'b'. Degrees count from the key's root, or from the
// current chord's root when the track is "rel": "chord".
Buffer renderMusic(const json& m, const json& instruments, Rng& rng, const std::string& where) {
  checkKeys(m, {"bpm", "beats", "bars", "root", "scale", "chords", "chordsteps", "tracks", "echo"}, where);
  // A step is a quarter of a beat, so four beats make 16 steps; at 120 bpm a step lasts 0.125 s.
  const int stepsPerBar = 4 * m.value("beats", 4);
  const int bars = m.at("bars");
  const double stepDur = 60.0 / m.at("bpm").get<double>() / 4;
  const int totalSteps = bars * stepsPerBar;
  const std::size_t length = static_cast<std::size_t>(totalSteps * stepDur * kRate + 0.5);
  // Semitones above the root. The octave arithmetic below relies on there being exactly seven.
  std::vector<int> scale = {0, 2, 4, 5, 7, 9, 11};
  if (m.value("scale", "major") == std::string("minor")) scale = {0, 2, 3, 5, 7, 8, 10};
  if (m.value("scale", "major") == std::string("harmonic")) scale = {0, 2, 3, 5, 7, 8, 11};
  const int root = m.at("root");
  const auto chords = m.value("chords", std::vector<int>{0});
  const int chordSteps = m.value("chordsteps", stepsPerBar);

  Buffer out(length, 0.0);
  for (std::size_t ti = 0; ti < m.at("tracks").size(); ++ti) {
    const json& tr = m["tracks"][ti];
    const std::string tw = where + " track " + std::to_string(ti);
    checkKeys(tr, {"inst", "pat", "div", "oct", "rel", "gain", "from", "to", "legato"}, tw);
    const std::string instName = tr.at("inst");
    if (!instruments.contains(instName)) fail(tw + ": no instrument \"" + instName + "\"");
    // The default of 1 lets the note's frequency, passed to play as pitch, set the actual Hz.
    const auto layers = parseLayers(instruments[instName], 1.0, "instrument " + instName);
    std::vector<std::string> tokens;
    std::istringstream pat(tr.at("pat").get<std::string>());
    for (std::string tok; pat >> tok;) tokens.push_back(tok);
    if (tokens.empty()) fail(tw + ": empty pattern");
    const int div = tr.value("div", 1), oct = tr.value("oct", 0);
    const int from = tr.value("from", 0) * stepsPerBar, to = tr.value("to", bars) * stepsPerBar;
    const bool relChord = tr.value("rel", "key") == std::string("chord");
    const double gain = tr.value("gain", 1.0), legato = tr.value("legato", 0.9);

    // The pattern repeats until the end bar; each token covers div steps.
    for (int k = 0; from + k * div < to; ++k) {
      const std::string& tok = tokens[static_cast<std::size_t>(k) % tokens.size()];
      // Held tokens need no work here, as the note before them has already counted them.
      if (tok == "." || tok == "_") continue;
      const int stepIndex = from + k * div;
      // Counts the note and the "_" after it, across the pattern's end but not past the last bar.
      // In "0 _ _ 2" with div 2 the first note spans 6 steps: 0.75 s at 120 bpm, sounding for
      // 0.675 s at the default legato.
      int held = 1;
      while (from + (k + held) * div < to && tokens[static_cast<std::size_t>(k + held) % tokens.size()] == "_") ++held;
      const double start = stepIndex * stepDur, dur = held * div * stepDur * legato;
      if (tok == "x" || tok == "X") {
        // Pitch 1 and duration 0 make a drum play at the frequencies and lengths of its own
        // layers.
        for (const Layer& l : layers) play(l, out, rng, start, 1, gain * (tok == "X" ? 1.0 : 0.55), 0, 0);
        continue;
      }
      // Chords are scale degrees added to the note: with chords 0 and 3 and 16 steps each, step 20
      // adds 3.
      const int chordRoot = relChord ? chords[static_cast<std::size_t>(stepIndex / chordSteps) % chords.size()] : 0;
      std::istringstream notes(tok);
      for (std::string note; std::getline(notes, note, '+');) {
        std::size_t used = 0;
        int degree = 0;
        try {
          // stoi stores in used where the number ended; what follows is read as the accidental.
          degree = std::stoi(note, &used) + chordRoot;
        } catch (const std::exception&) {
          fail(tw + ": bad token \"" + tok + "\"");
        }
        const int accidental = used < note.size() ? (note[used] == '#' ? 1 : note[used] == 'b' ? -1 : 99) : 0;
        if (accidental == 99) fail(tw + ": bad token \"" + tok + "\"");
        // Division rounds towards zero, so negative degrees are shifted by 6 to round down: -1
        // gives octave -1 and scale index 6, while 9 gives octave 1 and index 2.
        const int octave = (degree >= 0 ? degree : degree - 6) / 7;
        const int midi = root + 12 * (oct + octave) + scale[static_cast<std::size_t>(degree - 7 * octave)] + accidental;
        // MIDI note 69 is 440 Hz and 12 notes make an octave, so note 60 gives about 261.6 Hz.
        const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        for (const Layer& l : layers) play(l, out, rng, start, hz, gain, dur, 0);
      }
    }
  }
  // Must come before the echo, which indexes a buffer of exactly length samples and should hear
  // the wrapped tails too.
  fold(out, length);

  if (m.contains("echo")) {  // circular feedback delay, so the echo of the last bar lands on the first
    const std::size_t delay = static_cast<std::size_t>(m["echo"].at(0).get<double>() * kRate) % length;
    const double feedback = m["echo"].at(1), mix = m["echo"].at(2);
    Buffer wet = out;
    // The first samples read wet from the end of the loop, which only the previous pass has filled
    // in; repeating the pass carries the echoes around the join.
    for (int pass = 0; pass < 8; ++pass)
      for (std::size_t i = 0; i < length; ++i) wet[i] = out[i] + feedback * wet[(i + length - delay) % length];
    // A mix of 0 leaves the dry sound and 1 gives wet, which itself includes the dry sound.
    for (std::size_t i = 0; i < length; ++i) out[i] += mix * (wet[i] - out[i]);
  }
  return out;
}

// Writes the lowest byte first, as WAV requires, whatever the machine's own byte order.
void put(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Scales the loudest sample to peakTarget, so gains in a recipe set only the balance within a
// clip, not its final volume.
std::string encodeWav(Buffer samples, double peakTarget, int bits, Rng& rng) {
  double peak = 0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  // An all-zero clip has no peak to divide by and stays silent.
  const double scale = peak > 0 ? peakTarget / peak : 0.0;
  const std::uint32_t bytesPer = bits == 8 ? 1 : 2;
  const auto dataSize = static_cast<std::uint32_t>(samples.size() * bytesPer);
  std::string w = "RIFF";
  // The size field counts what follows it: 4 bytes of "WAVE", 24 of format chunk and 8 of data
  // header, plus the samples.
  put(w, 36 + dataSize, 4);
  w += "WAVEfmt ";
  put(w, 16, 4), put(w, 1, 2), put(w, 1, 2), put(w, kRate, 4), put(w, kRate * bytesPer, 4);
  put(w, bytesPer, 2), put(w, bits, 2);
  w += "data";
  put(w, dataSize, 4);
  for (double s : samples) {
    s *= scale;
    if (bits == 8) {  // unsigned, with triangular dither against quantisation buzz
      const double v = std::round(128.0 + 127.0 * s + rng.uniform() - rng.uniform());
      put(w, static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)), 1);
    } else {
      const double v = std::round(32767.0 * s);
      // Going through a signed integer keeps the bit pattern of negative samples; converting a
      // negative double straight to unsigned is undefined.
      put(w, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::clamp(v, -32767.0, 32767.0))), 2);
    }
  }
  return w;
}

// Leaves an identical file untouched; writes through a temporary so an interrupted build leaves no half file.
bool writeIfChanged(const fs::path& path, const std::string& bytes) {
  if (std::ifstream in{path, std::ios::binary}) {
    const std::string old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (old == bytes) return false;
  }
  fs::create_directories(path.parent_path());
  fs::path tmp = path;
  tmp += ".tmp";
  {
    // The enclosing block closes the stream before the rename.
    std::ofstream out{tmp, std::ios::binary | std::ios::trunc};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + tmp.string());
  }
  // The temporary sits in the same folder, so this replaces the old file without copying across
  // file systems.
  fs::rename(tmp, path);
  return true;
}

}  // namespace

// Returns 0 on success, 1 at the first error and 2 for wrong arguments.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: soundgen RECIPES.json OUTDIR\n");
    return 2;
  }
  try {
    std::ifstream in{argv[1]};
    if (!in) fail(std::string("cannot read ") + argv[1]);
    const json recipes = json::parse(in);
    // "about" is accepted but never read, which leaves room for notes in the recipes.
    checkKeys(recipes, {"about", "instruments", "clips"}, "recipes");
    const json instruments = recipes.value("instruments", json::object());
    const fs::path outDir = argv[2];
    int written = 0, total = 0;
    std::uintmax_t bytes = 0;
    for (const auto& [name, clip] : recipes.at("clips").items()) {
      const fs::path rel{name};
      // Names become paths under OUTDIR, so absolute ones and any containing ".." are refused,
      // even "a..b".
      if (name.empty() || rel.is_absolute() || name.find("..") != std::string::npos) fail("bad clip path \"" + name + "\"");
      checkKeys(clip, {"layers", "music", "len", "loop", "peak", "bits", "seed"}, name);
      // A generator per clip means that adding or reordering clips leaves the others unchanged.
      // Renaming a clip changes its random sequence, and "seed" picks another one under the same
      // name.
      Rng rng{hashName(name) ^ clip.value("seed", std::uint64_t{0})};
      const Buffer samples = clip.contains("music") ? renderMusic(clip["music"], instruments, rng, name)
                                                    : renderEffect(clip, rng, name);
      if (samples.empty()) fail(name + ": renders to silence");
      const int bits = clip.value("bits", 16);
      if (bits != 8 && bits != 16) fail(name + ": bits is 8 or 16");
      // The same generator goes on to supply the 8-bit dither. Peaks are fractions of full scale.
      const std::string wav = encodeWav(samples, clip.value("peak", clip.contains("music") ? 0.7 : 0.8), bits, rng);
      written += writeIfChanged(outDir / (name + ".wav"), wav) ? 1 : 0;
      bytes += wav.size();
      ++total;
    }
    std::printf("soundgen: %d clips, %d rewritten, %.1f MB\n", total, written, static_cast<double>(bytes) / 1e6);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soundgen: error: %s\n", e.what());
    return 1;
  }
  return 0;
}
