/*
 * Lends speech bubbles from one scene pool and takes them back, keeping no list of its own. A
 * bubble gets its content, target and spacing through SetValue before the caller receives it.
 * Without a pool, nothing is lent, returned or listed.
 */
#include "game/actors/EmojiAndTextManager.h"

#include "engine/core/Object.h"
#include "engine/io/Log.h"

STORYBET_REGISTER_COMPONENT(EmojiAndTextManager, "EmojiAndTextManager")

EmojiAndText* EmojiAndTextManager::GetEmojiAndText(int id, engine::Object* targetFollow, float space) {
  if (!emojiAndTextPooling) {
    engine::Log::Info("EmojiAndTextManager: no bubble pool to lend from");
    return nullptr;
  }
  EmojiAndText* bubble = emojiAndTextPooling->GetObjectInPooling();
  // Unlike a missing pool, this null is not logged, so callers must check the result even when a
  // pool is set.
  if (!bubble) return nullptr;
  bubble->SetValue(id, targetFollow, space);
  return bubble;
}

void EmojiAndTextManager::ReturnToPool(EmojiAndText* emojiAndTextVoice) {
  if (emojiAndTextPooling && emojiAndTextVoice) emojiAndTextPooling->ReturnObjectToPooling(emojiAndTextVoice);
}

void EmojiAndTextManager::ReturnAllToPool() {
  if (emojiAndTextPooling) emojiAndTextPooling->ReturnAllObjectToPooling();
}

std::vector<EmojiAndText*> EmojiAndTextManager::GetAllEmojiAndTextActive() const {
  std::vector<EmojiAndText*> active;
  if (!emojiAndTextPooling) return active;
  for (auto& m : emojiAndTextPooling->pooling)
    if (m && m->object()->activeInHierarchy()) active.push_back(m.get());
  return active;
}
