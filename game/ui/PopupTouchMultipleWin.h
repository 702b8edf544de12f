#pragma once
// The win multiplier picker: a pointer swings without end between two markers over the multiplier
// zones; a tap stops it, and the next physics steps test a circle at the pointer against the zones'
// layers. The first zone hit (its object's name is its multiplier in decimal) is announced 0.6 s
// later (game time) by PopupInforVictory, which keeps the multiplier, and the picker closes.
//
// The zones are 2D colliders on the layers of layerMaskMultipleTouch; on a screen-space canvas
// they are sized in interface units like the pointer and the markers, so the test works in the
// same space at any window size.
#include <string>

#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "game/ui/PopupBase.h"
#include "game/ui/PopupInforVictory.h"

class PopupTouchMultipleWin : public PopupBase {
 public:
  engine::Ref<PopupInforVictory> popupInforVictory;
  /// The pointer.
  engine::Ref<engine::Object> triangleOj;
  /// The two ends of the pointer's path.
  engine::Ref<engine::Object> positionLeft;
  engine::Ref<engine::Object> positionRight;
  /// The tap that stops the pointer.
  engine::Ref<engine::Button> buttonClickMultiple;
  engine::Ease easeMoveLine = engine::Ease::Linear;
  /// Seconds for one pass.
  float durationMove = 1.4f;
  /// Radius of the hit test (world units of the pointer's space).
  float radiusTriangle = 10;
  /// The layers of the multiplier zones.
  int layerMaskMultipleTouch = 0;
  /// The zone hit, until it has been announced.
  engine::Ref<engine::Object> objectTap;
  /// The hit test runs on each physics step.
  bool canTrigger = false;
  /// The tap is accepted.
  bool canClickMulti = false;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PopupBase::DescribeFields(f);
    f.Add("popupInforVictory", &PopupTouchMultipleWin::popupInforVictory);
    f.Add("triangleOj", &PopupTouchMultipleWin::triangleOj);
    f.Add("positionLeft", &PopupTouchMultipleWin::positionLeft);
    f.Add("positionRight", &PopupTouchMultipleWin::positionRight);
    f.Add("buttonClickMultiple", &PopupTouchMultipleWin::buttonClickMultiple);
    f.Add("easeMoveLine", &PopupTouchMultipleWin::easeMoveLine);
    f.Add("durationMove", &PopupTouchMultipleWin::durationMove);
    f.Add("radiusTriangle", &PopupTouchMultipleWin::radiusTriangle);
    f.Add("layerMaskMultipleTouch", &PopupTouchMultipleWin::layerMaskMultipleTouch);
    f.Add("canTrigger", &PopupTouchMultipleWin::canTrigger);
    f.Add("canClickMulti", &PopupTouchMultipleWin::canClickMulti);
  }

  /// The base's, then the tap handler.
  void OnCreate() override;
  /// The base's, then the pointer hidden.
  void Show() override;
  /// The base's, the pointer shown and moving, the tap accepted.
  void CallShowed() override;

  /// Starts the swing from a random end (1: from the right, 0: from the left).
  void StartMoveTriangle();
  /// The tap: stops the pointer where it is and arms the hit test (once per showing).
  void ClickMultiple();
  /// The hit test while armed and nothing has been hit.
  void OnFixedStep() override;
  /// The multiplier is settled: the pointer stops where it is, taps are refused until the next
  /// showing, and a hit not yet announced is dropped.
  void StopPicking();

  /// Id of the pointer's sequence: the picker object's instance id followed by "move".
  std::string MoveTweenId() const;
  /// Id of the wait between a hit and its announcement.
  std::string AnnounceTweenId() const;

 private:
  /// One pass from one end to the other; the next pass goes back.
  void MovePass(bool fromRight);
  /// 0.6 s after a hit: the picker closes and the zone's multiplier is announced.
  void AnnounceHit();
};
