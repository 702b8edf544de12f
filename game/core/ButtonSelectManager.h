#pragma once
// Hands out choice buttons from the scene's pool, binds them to their characters and takes them back.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/core/ButtonSelect.h"
#include "game/core/ButtonSelectPooling.h"
#include "game/core/Singleton.h"

class ButtonSelectManager : public Singleton<ButtonSelectManager> {
 public:
  engine::Ref<ButtonSelectPooling> buttonSelectPooling;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("buttonSelectPooling", &ButtonSelectManager::buttonSelectPooling);
  }

  /// A button bound to `targetFollow` (see ButtonSelect::SetValueButtonSelect); sizes in interface
  /// units, `spaceArrow` in world units. nullptr (logged) when there is no pool to lend from.
  ButtonSelect* GetButtonSelect(int id, engine::Object* targetFollow, bool isCorrect, float width, float height,
                                float spaceArrow);
  /// The pool's buttons active in the scene, in pool order.
  std::vector<ButtonSelect*> GetButtonsSelectActive() const;
  void ReturnToPool(ButtonSelect* buttonSelect);
  void ReturnAllToPool();
};
