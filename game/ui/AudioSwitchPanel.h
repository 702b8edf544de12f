#pragma once
// What the settings and pause panels share: the music and sound switches. Each press flips the
// stored "isMusic" / "isSound" (on exactly when the stored value is not 1) and applies it to the
// players at once; the value is written unsaved and reaches the disk when the panel hides or is
// destroyed. Showing the panel re-applies the stored values, so widgets and players agree.
#include "engine/ui/Button.h"
#include "game/ui/PopupBase.h"
#include "game/ui/ToggeAudioManager.h"

class AudioSwitchPanel : public PopupBase {
 public:
  engine::Ref<engine::Button> buttonMusic;
  engine::Ref<engine::Button> buttonSound;
  engine::Ref<ToggeAudioManager> toggeMusic;
  engine::Ref<ToggeAudioManager> toggeSound;
  /// The states applied last.
  bool isMusicOn = true;
  bool isSoundOn = true;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    PopupBase::DescribeFields(f);
    f.Add("buttonMusic", &AudioSwitchPanel::buttonMusic);
    f.Add("buttonSound", &AudioSwitchPanel::buttonSound);
    f.Add("toggeMusic", &AudioSwitchPanel::toggeMusic);
    f.Add("toggeSound", &AudioSwitchPanel::toggeSound);
    f.Add("isMusicOn", &AudioSwitchPanel::isMusicOn);
    f.Add("isSoundOn", &AudioSwitchPanel::isSoundOn);
  }

  /// "isMusic" = 1 or 0 (unsaved), the music players muted or not, the widget updated.
  void UpdateMusic(bool turnOn);
  /// "isSound" = 1 or 0 (unsaved), looped sounds and effects muted or not, the widget updated.
  void UpdateSound(bool turnOn);

  /// The base's, then the stored switch values applied.
  void Show() override;
  /// The base's, then the preferences saved.
  void Hide() override;
  /// The preferences saved.
  void OnDestroy() override;

 protected:
  /// Adds the two switch handlers (from the subclass's before-first-frame hook).
  void AddSwitchHandlers();
  /// "UIs/Button" as an effect at 0.8.
  static void PlayButtonSound();
};
