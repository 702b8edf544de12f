/*
 * Watches a level frame by frame for things the player cannot see properly: bubbles and arrows
 * covered or cut off, text too large for its balloon, and figures outside the picture. Observe
 * turns the visible pieces into screen rectangles, compares them and reports each fault through
 * Hit, which joins consecutive frames into a spell on a track. Spells too short to notice are
 * dropped, and Finish turns the remaining tracks into findings sorted by time. Names are kept as
 * indexes into one list, and the HUD, pools and skeletons are looked up once and held by weak
 * references. Observe must be called for consecutive frames with rising time, and Finish last.
 */
#include "tools/autoplay/StagingCheck.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/actors/CharacterBase.h"
#include "game/actors/EmojiAndText.h"
#include "game/actors/EmojiAndTextManager.h"
#include "game/core/BetButton.h"
#include "game/core/ButtonSelect.h"
#include "game/core/ButtonSelectManager.h"
#include "game/core/ControllManager.h"
#include "game/core/LevelManager.h"
#include "game/core/NextAndPrev.h"
#include "game/core/WatchStoryScript.h"
#include "game/ui/CoinManager.h"

namespace autoplay {

namespace {

// The values index the list in StagingCheck::Kinds, so a new kind must be added at the same place
// in both.
enum Kind : uint8_t {
  kBubbleUnderHud,
  kBubbleOffScreen,
  kBubbleOverlap,
  kBubbleOverArrow,
  kArrowHidden,
  kTextOverflow,
  kFigureOffScreen,
};

/// Overlaps below this share of the smaller rectangle do not count.
constexpr float kMinOverlap = 0.02f;
/// Spells shorter than this (game seconds) do not count.
constexpr double kMinSpell = 0.15;
/// A dying figure may be this much hidden (outside the screen or under the question).
constexpr float kDeathHiddenShare = 0.25f;
/// Below this alpha a bubble or an arrow shows nothing.
constexpr float kVisibleAlpha = 0.05f;
/// Below this alpha a HUD element no longer hides what is under it (it is fading in or out).
constexpr float kCoveringAlpha = 0.5f;
/// Laid-out text may pass its balloon by this much (interface units) before it counts.
constexpr float kTextSlack = 0.5f;

/// An axis-aligned rectangle in screen pixels (y up).
struct Box {
  // The default box is all zeros and so counts as empty; a box to be grown point by point must
  // start from Inverted instead.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float area() const { return std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0); }
  // Half a pixel or less in either direction counts as nothing to see.
  bool empty() const { return x1 - x0 <= 0.5f || y1 - y0 <= 0.5f; }
  Box Intersect(const Box& o) const {
    // Boxes that do not meet give a result with its ends crossed; area() clamps that to 0, so
    // callers need no separate test.
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  void Add(float x, float y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  // Any first point replaces all four bounds. If no point is added, x1 stays below x0, which
  // FigureBox tests for.
  static Box Inverted() { return {1e30f, 1e30f, -1e30f, -1e30f}; }
};

// Measured against the smaller box, so a small button under a large balloon still counts: for a 50
// by 40 button (2000 square pixels) the shared area must exceed 40. A box without area overlaps
// nothing.
bool Overlap(const Box& a, const Box& b) {
  const float smaller = std::min(a.area(), b.area());
  return smaller > 0 && a.Intersect(b).area() > kMinOverlap * smaller;
}

/// Share of `b` outside `screen`.
float OutsideShare(const Box& b, const Box& screen) {
  // A 200 by 100 box with 10 pixels past the edge keeps 19000 of 20000, so the share is 0.05. A
  // box without area gives 0, which avoids the division.
  const float area = b.area();
  return area > 0 ? 1 - b.Intersect(screen).area() / area : 0;
}

/// The canvas groups over an object, nearest first, found once.
std::vector<engine::Ref<engine::CanvasGroup>> GroupsOver(engine::Object* o) {
  std::vector<engine::Ref<engine::CanvasGroup>> out;
  for (; o; o = o->parent())
    if (auto* g = o->GetComponent<engine::CanvasGroup>()) {
      out.emplace_back(g);
      // Such a group still counts itself but shuts out those above it, so the walk ends here.
      if (g->ignoreParentGroups) break;
    }
  return out;
}

// The alphas multiply, so two nested groups at 0.5 leave 0.25. Groups that are destroyed or
// disabled have no effect.
float GroupAlpha(const std::vector<engine::Ref<engine::CanvasGroup>>& groups) {
  float a = 1;
  for (const auto& g : groups)
    if (g && g->enabled()) a *= g->alpha;
  return a;
}

/// A UI rectangle on its canvas, with what fades it.
struct UiPiece {
  engine::Ref<engine::Object> object;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::Graphic> graphic;  // empty: the object's own activity decides
  std::vector<engine::Ref<engine::CanvasGroup>> groups;
  /// The local rect of an element stretched over its parent, laid out once (the HUD does not
  /// resize); an element with one anchor point is sized by its own fields, read every frame.
  engine::Rect stretchedRect;
  bool stretched = false;

  // Stays an empty piece for a null object, and Shown then gives false, so callers can pass
  // optional parts unchecked.
  static UiPiece Of(engine::Object* o) {
    UiPiece p;
    if (!o) return p;
    p.object = engine::Ref<engine::Object>(o);
    p.rect = engine::Ref<engine::RectTransform>(o->GetComponent<engine::RectTransform>());
    p.canvas = engine::Ref<engine::Canvas>(engine::Canvas::NearestCanvasOf(*o));
    p.groups = GroupsOver(o);
    if (p.rect) {
      // Differing anchors on either axis make the size depend on the parent, so sizeDelta alone
      // would not give it.
      p.stretched = p.rect->anchorMin.x != p.rect->anchorMax.x || p.rect->anchorMin.y != p.rect->anchorMax.y;
      if (p.stretched) p.stretchedRect = p.rect->rect();
    }
    return p;
  }

  /// The rect in local units, without laying out the parents again.
  engine::Rect LocalRect() const {
    if (stretched) return stretchedRect;
    const engine::Vec2 size = rect->sizeDelta;
    // The origin lies at the pivot: a 200 by 80 element with its pivot at (0.5, 0) gives x -100, y
    // 0.
    return {-rect->pivot.x * size.x, -rect->pivot.y * size.y, size.x, size.y};
  }

  // Also the guard for ScreenBox, which uses the object, rectangle and canvas without testing
  // them. The alpha must exceed the threshold, so a bubble at exactly 0.05 is not shown.
  bool Shown(float minAlpha = kVisibleAlpha) const {
    if (!object || !object->activeInHierarchy() || !rect || !canvas) return false;
    float alpha = GroupAlpha(groups);
    if (graphic) {
      if (!graphic->enabled()) return false;
      alpha *= graphic->color.a;
    }
    return alpha > minAlpha;
  }

  Box ScreenBox() const {
    const engine::Rect r = LocalRect();
    const engine::Affine2D toWorld = object->transform().LocalToWorld();
    Box b = Box::Inverted();
    // All four corners are mapped because the element may be turned; the result is the upright box
    // around them, larger than the element itself when it is.
    for (engine::Vec2 c : {engine::Vec2{r.x, r.y}, engine::Vec2{r.x, r.y + r.height},
                           engine::Vec2{r.x + r.width, r.y + r.height}, engine::Vec2{r.x + r.width, r.y}}) {
      const engine::Vec2 s = canvas->UiToScreenPoint(toWorld.Apply({c.x, c.y, 0}));
      b.Add(s.x, s.y);
    }
    return b;
  }
};

/// A HUD element: its drawn graphics (images; texts only where it has no image).
struct Cover {
  // An index into the name list. Several covers may share one, as the bet buttons do.
  int name = 0;
  std::vector<UiPiece> pieces;
};

struct BubbleWatch {
  engine::Ref<EmojiAndText> bubble;
  UiPiece emoji, balloon;
  engine::Ref<engine::Text> text;
  // The last measured text and balloon size, so that a text is laid out only when it changes.
  std::string measuredText;
  // No real size matches -1, so a first text is measured even when it is empty and equals the
  // initial measuredText.
  engine::Vec2 measuredSize{-1, -1};
  bool overflows = false;
};

struct ChoiceWatch {
  engine::Ref<ButtonSelect> button;
  UiPiece arrow;
};

// One fault between one pair of names, with all its spells added up. `who` and `with` are indexes
// into the name list, `first` stays -1 until a spell is long enough to count, and `seenFrame`
// tells whether the fault was still there in the current frame.
struct Track {
  Kind kind;
  int who, with;
  double first = -1, total = 0;
  double spellStart = 0;
  bool open = false;
  uint64_t seenFrame = 0;
};

}  // namespace

// Holds all the state between frames. Objects are held through references that turn empty when the
// object is destroyed, so each use tests them first.
struct StagingCheck::Impl {
  Namer nameOf;
  std::vector<std::string> names;
  std::unordered_map<std::string, int> nameIds;
  /// Object instance id -> its name in the report.
  std::unordered_map<int, int> ownerNames;
  std::unordered_map<int, engine::Ref<engine::SkeletonAnimation>> skeletons;

  bool built = false;
  engine::Ref<EmojiAndTextPool> bubblePool;
  size_t bubblePoolSize = 0;
  engine::Ref<ButtonSelectPooling> choicePool;
  size_t choicePoolSize = 0;
  std::vector<BubbleWatch> bubbles;
  std::vector<ChoiceWatch> choices;
  std::vector<Cover> covers;
  // Index into `covers` of the question panel, or -1 when the level has none; ObserveDeath needs
  // this one cover on its own.
  int questionCover = -1;
  int screenName = 0, questionName = 0;

  std::vector<Track> tracks;
  uint64_t frame = 0;
  double lastTime = 0;

  // Per frame scratch, kept to spare allocations.
  struct Shown {
    int who;
    Box box;
  };
  std::vector<Shown> shownBubbles, shownArrows, shownCovers;

  // Gives each text one number. The list only grows, so numbers already stored in tracks and
  // covers stay valid, and tracks can be matched by comparing integers.
  int Name(const std::string& n) {
    if (auto it = nameIds.find(n); it != nameIds.end()) return it->second;
    nameIds.emplace(n, static_cast<int>(names.size()));
    names.push_back(n);
    return static_cast<int>(names.size()) - 1;
  }

  /// The report's name of the character an object belongs to, found once per object.
  int OwnerName(engine::Object* target) {
    // A bubble or arrow that follows nothing is reported under the empty name.
    if (!target) return Name("");
    auto it = ownerNames.find(target->GetInstanceID());
    if (it != ownerNames.end()) return it->second;
    CharacterBase* character = target->GetComponentInParent<CharacterBase>();
    // A target inside a character, such as a bone or anchor, is reported under the character's
    // name; an object outside one is named itself.
    const int id = Name(nameOf(character ? character->object() : target));
    ownerNames.emplace(target->GetInstanceID(), id);
    return id;
  }

  // A figure without a skeleton is remembered too, as an empty reference, so the search through
  // its children is not repeated each frame.
  engine::SkeletonAnimation* SkeletonOf(engine::Object* figure) {
    auto it = skeletons.find(figure->GetInstanceID());
    if (it == skeletons.end()) {
      engine::SkeletonAnimation* s = nullptr;
      // The character's own fields come first, skeletonAnimation before skeletonMecanim; the
      // search among the children is the fallback.
      if (auto* c = figure->GetComponent<CharacterBase>())
        s = c->skeletonAnimation ? c->skeletonAnimation.get() : c->skeletonMecanim.get();
      if (!s) s = figure->GetComponentInChildren<engine::SkeletonAnimation>(true);
      it = skeletons.emplace(figure->GetInstanceID(), engine::Ref<engine::SkeletonAnimation>(s)).first;
    }
    return it->second.get();
  }

  /// The figure's drawn parts as posed now, on screen; empty without a skeleton.
  static Box FigureBox(engine::SkeletonAnimation& skeletonAnimation, const engine::Camera& camera) {
    const engine::Skeleton* skeleton = skeletonAnimation.skeleton();
    Box world = Box::Inverted();
    if (!skeleton) return {};
    const engine::Affine2D toWorld = skeletonAnimation.transform().LocalToWorld();
    const auto& parts = skeleton->data().parts();
    for (size_t i = 0; i < parts.size(); ++i) {
      // The part list of the data and that of the posed skeleton run in parallel: shape and bone
      // come from the first, visibility and tint from the second, under the same index.
      if (!skeleton->parts()[i].visible || skeleton->parts()[i].tint.a <= 0) continue;
      const engine::PartData& p = parts[i];
      // Read from right to left: the part's offset and turn on its bone, the bone's current pose,
      // then the figure's place in the world.
      const engine::Affine2D m =
          toWorld * skeleton->BoneMatrix(p.bone) * engine::Affine2D::TRS({p.x, p.y, 0}, p.rotation, {1, 1, 1});
      Box local = Box::Inverted();
      if (p.shape == engine::ShapeKind::Polygon) {
        for (engine::Vec2 v : p.points) local.Add(v.x, v.y);
      } else {
        // Shapes other than polygons are centred on their origin, so a width of 40 runs from -20
        // to 20.
        local = {-p.width / 2, -p.height / 2, p.width / 2, p.height / 2};
      }
      // A polygon without points leaves the box inverted, and its huge bounds would spoil the
      // figure's box.
      if (local.x1 < local.x0) continue;
      for (engine::Vec2 c : {engine::Vec2{local.x0, local.y0}, engine::Vec2{local.x0, local.y1},
                             engine::Vec2{local.x1, local.y0}, engine::Vec2{local.x1, local.y1}}) {
        const engine::Vec3 w = m.Apply({c.x, c.y, 0});
        world.Add(w.x, w.y);
      }
    }
    // No part was visible; a zero box is returned, which callers skip as empty.
    if (world.x1 < world.x0) return {};
    Box screen = Box::Inverted();
    for (engine::Vec2 c : {engine::Vec2{world.x0, world.y0}, engine::Vec2{world.x1, world.y1}}) {
      const engine::Vec3 s = camera.WorldToScreenPoint({c.x, c.y, 0});
      screen.Add(s.x, s.y);
    }
    return screen;
  }

  // The viewport need not start at 0, so its offset is part of both edges.
  static Box ScreenArea() {
    const engine::Rect v = engine::Screen::viewport();
    return {v.x, v.y, v.x + v.width, v.y + v.height};
  }

  // The drawn graphics stand for the element, not its root rectangle, which may be larger than
  // what is seen. A null root adds nothing.
  void AddCover(const char* name, engine::Object* root) {
    if (!root) return;
    Cover cover;
    cover.name = Name(name);
    std::vector<engine::Graphic*> graphics = root->GetComponentsInChildren<engine::Graphic>(true);
    const bool hasImage =
        std::any_of(graphics.begin(), graphics.end(), [](engine::Graphic* g) { return dynamic_cast<engine::Image*>(g); });
    for (engine::Graphic* g : graphics) {
      // Where there is an image, texts are left out, as their rectangles may reach beyond the
      // letters.
      if (hasImage && !dynamic_cast<engine::Image*>(g)) continue;
      UiPiece piece = UiPiece::Of(g->object());
      piece.graphic = engine::Ref<engine::Graphic>(g);
      cover.pieces.push_back(std::move(piece));
    }
    // Taken before the push, when the size is still the index that the new cover will get.
    if (std::string(name) == "question") questionCover = static_cast<int>(covers.size());
    covers.push_back(std::move(cover));
  }

  /// The HUD and the pools, found when the level first shows.
  void Build() {
    // Set at the start, so the search runs once even when managers are missing; what is not found
    // now stays unwatched for the level.
    built = true;
    screenName = Name("screen");
    questionName = Name("question");
    if (LevelManager* lm = LevelManager::instance.get()) {
      if (ControllManager* hud = lm->controllManager.get()) {
        if (hud->buttonPause) AddCover("pause", hud->buttonPause->object());
        if (hud->buttonReplay) AddCover("replay", hud->buttonReplay->object());
        if (hud->nextAndPrev) AddCover("speed", hud->nextAndPrev->object());
      }
      if (lm->textLevel) {
        engine::Object* label = lm->textLevel->object();
        AddCover("level", label->parent() ? label->parent() : label);
      }
      if (CoinManager* wallet = CoinManager::Instance()) AddCover("coins", wallet->object());
      if (lm->watchStory) AddCover("banner", lm->watchStory->object());
      if (lm->questUIAnim) AddCover("question", lm->questUIAnim->object());
      // Every bet button is a cover of its own under one name, so a bubble over two of them in one
      // frame makes one finding, not two.
      for (auto& bet : lm->betButtons)
        if (bet) AddCover("bets", bet->object());
      if (lm->textYouBetOj) AddCover("youBet", lm->textYouBetOj.get());
      if (lm->buttonPlay) AddCover("play", lm->buttonPlay->object());
    }
    if (EmojiAndTextManager* m = EmojiAndTextManager::Instance()) bubblePool = m->emojiAndTextPooling;
    if (ButtonSelectManager* m = ButtonSelectManager::Instance()) choicePool = m->buttonSelectPooling;
  }

  /// Watches the pools' members; called again when a pool has grown (a clone lent out).
  void SyncPools() {
    // A changed size is the sign that the pool has grown. All the watches are then rebuilt, which
    // also drops the remembered text measurements, so the texts are measured once more.
    if (bubblePool && bubblePool->pooling.size() != bubblePoolSize) {
      bubblePoolSize = bubblePool->pooling.size();
      bubbles.clear();
      for (auto& member : bubblePool->pooling) {
        if (!member) continue;
        BubbleWatch w;
        w.bubble = member;
        if (member->imageEmoji) w.emoji = UiPiece::Of(member->imageEmoji->object());
        if (member->textVoiceAnimator) w.balloon = UiPiece::Of(member->textVoiceAnimator->object());
        w.text = member->textVoice;
        bubbles.push_back(std::move(w));
      }
    }
    if (choicePool && choicePool->pooling.size() != choicePoolSize) {
      choicePoolSize = choicePool->pooling.size();
      choices.clear();
      for (auto& member : choicePool->pooling) {
        if (!member) continue;
        ChoiceWatch w;
        w.button = member;
        w.arrow = UiPiece::Of(member->arrow.get());
        choices.push_back(std::move(w));
      }
    }
  }

  // Called for each fault in each frame where it holds. The first call opens a spell and later
  // ones only mark the frame; repeated calls within a frame do no harm.
  void Hit(Kind kind, int who, int with, double time) {
    for (Track& t : tracks)
      if (t.kind == kind && t.who == who && t.with == with) {
        if (!t.open) {
          t.open = true;
          t.spellStart = time;
        }
        t.seenFrame = frame;
        return;
      }
    Track t{kind, who, with};
    t.open = true;
    t.spellStart = time;
    t.seenFrame = frame;
    tracks.push_back(t);
  }

  // A fault first seen at 2.00 and gone at 2.20 adds 0.20 s and, if it is the first to count, sets
  // `first` to 2.00. One gone at 2.10 leaves no trace, though its track stays for later spells.
  void CloseSpell(Track& t, double end) {
    t.open = false;
    const double length = end - t.spellStart;
    // The tiny addition keeps a spell of exactly the minimum length from being lost to rounding in
    // the subtraction.
    if (length + 1e-9 < kMinSpell) return;
    t.total += length;
    if (t.first < 0) t.first = t.spellStart;
  }

  // Pieces are listed one by one, so a bubble in a gap between two images of a panel is not taken
  // as covered.
  void CoversShown() {
    shownCovers.clear();
    for (const Cover& c : covers)
      for (const UiPiece& p : c.pieces)
        if (p.Shown(kCoveringAlpha))
          if (Box b = p.ScreenBox(); !b.empty()) shownCovers.push_back({c.name, b});
  }

  /// The balloon's laid-out text passes its rectangle (measured again only when it changed).
  bool Overflows(BubbleWatch& w) {
    if (!w.text || !w.balloon.rect) return false;
    const engine::Rect r = w.balloon.LocalRect();
    const engine::Vec2 size{r.width, r.height};
    // Laying out text is costly and a balloon usually keeps its text for many frames, so the last
    // answer is reused while text and size are unchanged.
    if (w.text->text != w.measuredText || size.x != w.measuredSize.x || size.y != w.measuredSize.y) {
      w.measuredText = w.text->text;
      w.measuredSize = size;
      const engine::Text::Layout layout = w.text->Measure();
      // With a balloon 200 units wide, a text of 200.4 still fits and one of 200.6 overflows.
      w.overflows = layout.width > size.x + kTextSlack || layout.height > size.y + kTextSlack;
    }
    return w.overflows;
  }

  // Collects the visible boxes first, then compares them, then closes the spells that were not
  // renewed. The frame number must rise before the first Hit, since it is what tells a renewed
  // spell from an ended one.
  void Observe(engine::World& world, double time, bool questioning) {
    if (!built) Build();
    SyncPools();
    ++frame;
    lastTime = time;
    const Box screen = ScreenArea();

    shownBubbles.clear();
    for (BubbleWatch& w : bubbles) {
      if (!w.bubble || !w.bubble->object()->activeInHierarchy()) continue;
      const int who = OwnerName(w.bubble->targetFollow.get());
      for (UiPiece* part : {&w.emoji, &w.balloon}) {
        if (!part->Shown()) continue;
        const Box b = part->ScreenBox();
        if (b.empty()) continue;
        shownBubbles.push_back({who, b});
        // The text itself is the second name, so each overflowing line gets its own finding.
        if (part == &w.balloon && Overflows(w)) Hit(kTextOverflow, who, Name(w.text->text), time);
      }
    }
    shownArrows.clear();
    for (ChoiceWatch& w : choices) {
      if (!w.button || !w.button->object()->activeInHierarchy() || !w.arrow.Shown()) continue;
      const Box b = w.arrow.ScreenBox();
      if (!b.empty()) shownArrows.push_back({OwnerName(w.button->targetFollow.get()), b});
    }

    // The HUD boxes are worked out only when something could lie under them. The list may
    // otherwise be stale, but then the loops that read it have nothing to run over.
    if (!shownBubbles.empty() || !shownArrows.empty()) CoversShown();
    for (size_t i = 0; i < shownBubbles.size(); ++i) {
      const Shown& a = shownBubbles[i];
      for (const Shown& c : shownCovers)
        if (Overlap(a.box, c.box)) Hit(kBubbleUnderHud, a.who, c.who, time);
      if (OutsideShare(a.box, screen) > kMinOverlap) Hit(kBubbleOffScreen, a.who, screenName, time);
      for (size_t j = i + 1; j < shownBubbles.size(); ++j) {
        const Shown& b = shownBubbles[j];
        // The emoji and balloon of one bubble share an owner and may overlap by design, so boxes
        // with the same name are not compared.
        if (a.who == b.who || !Overlap(a.box, b.box)) continue;
        // The pair is put in alphabetical order, so that A over B and B over A land on the same
        // track whatever the pool order.
        const bool ordered = names[a.who] < names[b.who];
        Hit(kBubbleOverlap, ordered ? a.who : b.who, ordered ? b.who : a.who, time);
      }
      for (const Shown& arrow : shownArrows)
        if (Overlap(a.box, arrow.box)) Hit(kBubbleOverArrow, a.who, arrow.who, time);
    }
    for (const Shown& arrow : shownArrows) {
      for (const Shown& c : shownCovers)
        if (Overlap(arrow.box, c.box)) Hit(kArrowHidden, arrow.who, c.who, time);
      if (OutsideShare(arrow.box, screen) > kMinOverlap) Hit(kArrowHidden, arrow.who, screenName, time);
    }

    // While the question is up, the figures the visible arrows point at must be on screen; they
    // are what the player chooses between.
    if (questioning)
      if (engine::Camera* camera = engine::Camera::main(world))
        for (ChoiceWatch& w : choices) {
          if (!w.button || !w.button->object()->activeInHierarchy() || !w.arrow.Shown()) continue;
          engine::Object* figure = w.button->targetFollow.get();
          engine::SkeletonAnimation* skeleton = figure ? SkeletonOf(figure) : nullptr;
          if (!skeleton) continue;
          const Box b = FigureBox(*skeleton, *camera);
          if (!b.empty() && OutsideShare(b, screen) > kMinOverlap)
            Hit(kFigureOffScreen, OwnerName(figure), screenName, time);
        }

    // Must follow all the Hit calls. The spell ends at this frame's time, the first frame in which
    // the fault no longer shows.
    for (Track& t : tracks)
      if (t.open && t.seenFrame != frame) CloseSpell(t, time);
  }

  // Judges a single moment, so the minimum spell length does not apply. It may come before the
  // first Observe, hence the call to Build.
  void ObserveDeath(engine::World& world, engine::Object* figure, double time) {
    engine::Camera* camera = engine::Camera::main(world);
    engine::SkeletonAnimation* skeleton = figure ? SkeletonOf(figure) : nullptr;
    if (!camera || !skeleton) return;
    if (!built) Build();
    const Box b = FigureBox(*skeleton, *camera);
    if (b.empty()) return;
    const Box screen = ScreenArea();
    const float outside = OutsideShare(b, screen);
    float underQuestion = 0;
    if (questionCover >= 0) {
      // Only the part on screen is tested against the question, so that nothing is counted both as
      // outside and as covered.
      const Box inside = b.Intersect(screen);
      // The largest share of one piece is taken, not the sum, because the panel's images may lie
      // on top of each other.
      for (const UiPiece& p : covers[questionCover].pieces)
        if (p.Shown(kCoveringAlpha)) underQuestion = std::max(underQuestion, inside.Intersect(p.ScreenBox()).area() / b.area());
    }
    // The two shares are added: 0.1 outside and 0.2 under the question make 0.3, above the limit,
    // and the finding names the question as the larger cause.
    if (outside + underQuestion <= kDeathHiddenShare) return;
    Track t{kFigureOffScreen, OwnerName(figure), outside >= underQuestion ? screenName : questionName};
    // With `first` set and no open spell, the track goes straight to the report with a total of 0
    // unless a later spell joins it.
    t.first = time;
    tracks.push_back(t);
  }

  std::vector<StagingFinding> Finish() {
    // Faults still showing at the end would otherwise be lost; their spells end at the last
    // observed time.
    for (Track& t : tracks)
      if (t.open) CloseSpell(t, lastTime);
    std::vector<StagingFinding> out;
    for (const Track& t : tracks)
      if (t.first >= 0) out.push_back({Kinds()[t.kind], t.first, t.total, names[t.who], names[t.with]});
    // The stable sort keeps findings with equal times in the order they were recorded, so equal
    // runs give equal reports.
    std::stable_sort(out.begin(), out.end(),
                     [](const StagingFinding& a, const StagingFinding& b) { return a.time < b.time; });
    return out;
  }
};

StagingCheck::StagingCheck(Namer nameOf) : impl_(std::make_unique<Impl>()) { impl_->nameOf = std::move(nameOf); }
// Defaulted here, where Impl is complete, as destroying the unique_ptr requires.
StagingCheck::~StagingCheck() = default;

void StagingCheck::Observe(engine::World& world, double time, bool questioning) {
  impl_->Observe(world, time, questioning);
}

void StagingCheck::ObserveDeath(engine::World& world, engine::Object* figure, double time) {
  impl_->ObserveDeath(world, figure, time);
}

std::vector<StagingFinding> StagingCheck::Finish() { return impl_->Finish(); }

// Built once on first use and shared by reference. The order is that of the Kind enum, which
// Finish uses as the index.
const std::vector<std::string>& StagingCheck::Kinds() {
  static const std::vector<std::string> kinds{"bubble-under-hud", "bubble-off-screen", "bubble-overlap",
                                              "bubble-over-arrow", "arrow-hidden",     "text-overflow",
                                              "figure-off-screen"};
  return kinds;
}

}  // namespace autoplay
