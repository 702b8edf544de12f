#pragma once
// The full-screen flash used as a cut between two scenes of a story: one interface image whose
// alpha fades in and out, catching every touch while it is up. Reached through `intance`.
//
// The flash sequences run in scaled game time and belong to no stage; a level's teardown resets the
// panel (ResetFlash) so that no flash outlives its level.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"

class FlashPanel : public engine::Component {
 public:
  /// The panel of the running game; empty once it is destroyed.
  static inline engine::Ref<FlashPanel> intance;

  engine::Ref<engine::Image> imageFlash;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("imageFlash", &FlashPanel::imageFlash);
  }

  /// Blocks touches, fades in over `durationShow`, runs `callbackFadeIn` (screen covered), holds
  /// `durationActive`, fades out over `durationHide`, unblocks touches.
  void ShowFlash(float durationActive, float durationShow, float durationHide,
                 std::function<void()> callbackFadeIn);
  /// Blocks touches and fades in over `durationShow`; the screen stays covered until turned off.
  void TurnOnFlash(float durationShow);
  /// Fades out over `durationHide`, then unblocks touches.
  void TurnOffFlash(float durationHide);
  /// Stops every flash tween where it is, without its callbacks, and leaves the panel transparent
  /// and letting touches through (a level torn down mid-flash).
  void ResetFlash();

  void OnCreate() override;

 private:
  void SetBlocking(bool on);
  /// The id of every flash tween: "<instance id>flash".
  std::string FlashId() const;
};
