#pragma once
// One star of the rating prompt: its button reports the star's place, and its lit image shows
// whether it is selected.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiEvent.h"

class StarRateUs : public engine::Component {
 public:
  enum class StarStatus { UnSelect = 0, Selected = 1 };
  /// Receives the star's index when its button is pressed.
  using CallSelected = engine::UiEvent<int>;

  /// The lit star, shown while selected.
  engine::Ref<engine::Object> imageSelected;
  /// Its place among the stars (0 = the lowest).
  int indexStar = 0;
  StarStatus starStatus = StarStatus::UnSelect;
  CallSelected callSelected;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("imageSelected", &StarRateUs::imageSelected);
    f.Add("indexStar", &StarRateUs::indexStar);
    f.Add("starStatus", &StarRateUs::starStatus);
  }

  int IndexStar() const { return indexStar; }
  void SetIndexStar(int index) { indexStar = index; }

  /// The button on this object raises callSelected(indexStar).
  void OnCreate() override;
  /// Stores the status; imageSelected shown for Selected, hidden for UnSelect.
  void SetStatus(StarStatus status);
};

namespace engine {
STORYBET_ENUM_RANGE(::StarRateUs::StarStatus, UnSelect, Selected)
}  // namespace engine
