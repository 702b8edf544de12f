#pragma once
// Hands out speech bubbles from the scene's bubble pool and takes them back.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "game/actors/EmojiAndText.h"
#include "game/actors/EmojiAndTextPool.h"
#include "game/core/Singleton.h"

class EmojiAndTextManager : public Singleton<EmojiAndTextManager> {
 public:
  engine::Ref<EmojiAndTextPool> emojiAndTextPooling;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("emojiAndTextPooling", &EmojiAndTextManager::emojiAndTextPooling);
  }

  /// A bubble following `targetFollow` at `space` world units above it, watching it from now on.
  /// nullptr (logged) when there is no pool to lend from.
  EmojiAndText* GetEmojiAndText(int id, engine::Object* targetFollow, float space);
  void ReturnToPool(EmojiAndText* emojiAndTextVoice);
  void ReturnAllToPool();
  /// Pool members active in the hierarchy, in pool order.
  std::vector<EmojiAndText*> GetAllEmojiAndTextActive() const;
};
