/*
 * Swings a triangle between two positions until the player taps, then turns the collider zone
 * beneath it into a reward multiplier. The end of the show animation starts the swing and opens it
 * to one tap; the tap stops the triangle and leaves the zone lookup to the fixed step. A found
 * zone is announced 0.6 s later, when this popup hides and hands the number to popupInforVictory.
 * canClickMulti, canTrigger and objectTap carry the state between these steps.
 */
#include "game/ui/PopupTouchMultipleWin.h"

#include <charconv>

#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Tweens.h"
#include "game/core/ListExtension.h"

STORYBET_REGISTER_COMPONENT(PopupTouchMultipleWin, "PopupTouchMultipleWin")

void PopupTouchMultipleWin::OnCreate() {
  PopupBase::OnCreate();
  if (buttonClickMultiple)
    buttonClickMultiple->onClick.AddListener([self = engine::Ref<PopupTouchMultipleWin>(this)] {
      if (self) self->ClickMultiple();
    });
}

void PopupTouchMultipleWin::Show() {
  PopupBase::Show();
  if (triangleOj) triangleOj->SetActive(false);
}

void PopupTouchMultipleWin::CallShowed() {
  PopupBase::CallShowed();
  if (triangleOj) triangleOj->SetActive(true);
  StartMoveTriangle();
  // Taps count only from here, so one made during the show animation is ignored.
  canClickMulti = true;
}

// The instance id keeps a Kill from reaching another picker's tweens: object 42 uses "42move" and
// "42announce".
std::string PopupTouchMultipleWin::MoveTweenId() const { return std::to_string(object()->GetInstanceID()) + "move"; }
std::string PopupTouchMultipleWin::AnnounceTweenId() const { return std::to_string(object()->GetInstanceID()) + "announce"; }

void PopupTouchMultipleWin::StartMoveTriangle() {
  // A swing left from an earlier showing that was never tapped would fight this one.
  engine::Tweens::Kill(MoveTweenId());
  MovePass(ListExtension::RandomIndex(2) == 1);
}

void PopupTouchMultipleWin::MovePass(bool fromRight) {
  engine::Object* from = fromRight ? positionRight.get() : positionLeft.get();
  engine::Object* to = fromRight ? positionLeft.get() : positionRight.get();
  if (!triangleOj || !from || !to) return;
  const engine::Vec3 p = triangleOj->transform().position();
  // Each pass starts exactly at its end point's x; y is kept and z becomes 0.
  triangleOj->transform().SetPosition({from->transform().position().x, p.y, 0});

  engine::Sequence s = engine::Tweens::Sequence(*this);  // dies with the picker
  s.Append(engine::Tweens::MoveX(triangleOj, to->transform().position().x, durationMove).SetEase(easeMoveLine));
  // Each pass starts the next one the other way, so the swing goes on until its id is killed or
  // the picker goes.
  s.AppendCallback([this, fromRight] { MovePass(!fromRight); });
  s.SetId(MoveTweenId());
}

void PopupTouchMultipleWin::ClickMultiple() {
  if (!canClickMulti) return;
  canClickMulti = false;
  // The triangle must stand still before the lookup, so that the zone found is the one under it at
  // the tap.
  engine::Tweens::Kill(MoveTweenId());
  canTrigger = true;
}

void PopupTouchMultipleWin::OnFixedStep() {
  if (!canTrigger || objectTap || !triangleOj) return;
  const engine::Vec3 p = triangleOj->transform().position();
  engine::Collider2D* zone =
      engine::Physics2D::OverlapCircle({p.x, p.y}, radiusTriangle, static_cast<uint32_t>(layerMaskMultipleTouch));
  if (!zone) return;
  // Set before the delay: while it holds a zone, later fixed steps return early and cannot
  // schedule a second announcement.
  objectTap = engine::Ref<engine::Object>(zone->object());
  engine::Sequence s = engine::Tweens::Sequence(*this);
  s.AppendInterval(0.6f);
  s.AppendCallback([this] { AnnounceHit(); });
  s.SetId(AnnounceTweenId());
}

// Ends a round at any stage. Killing the announcement also drops the cleanup AnnounceHit would do,
// so the flags and the zone are cleared here.
void PopupTouchMultipleWin::StopPicking() {
  canClickMulti = false;
  canTrigger = false;
  objectTap.reset();
  engine::Tweens::Kill(MoveTweenId());
  engine::Tweens::Kill(AnnounceTweenId());
}

void PopupTouchMultipleWin::AnnounceHit() {
  Hide();
  const std::string name = objectTap ? objectTap->name() : std::string();
  int multiple = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), multiple);
  // The whole name must be a number: "3" gives 3, while "x3" fails to parse and "3b" stops before
  // the end, so both are refused.
  const bool named = error == std::errc() && end == name.data() + name.size();
  if (!named) engine::Log::Warning("PopupTouchMultipleWin: zone '" + name + "' is not named by its multiplier; the multiplier stays");
  if (popupInforVictory) {
    // The win panel may have closed meanwhile: the announcement would then cover what came next.
    if (object()->activeInHierarchy()) popupInforVictory->Show();
    // Stored even when the announcement is not shown, because the number is read from that popup
    // later.
    if (named) popupInforVictory->SetMultiReward(multiple);
  }
  objectTap.reset();
  canTrigger = false;
}
