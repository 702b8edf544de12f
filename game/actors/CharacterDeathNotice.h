#pragma once
// The game-level notice that a character has died, for a driver that reports the deaths of a
// level in order (the autoplay tool). Raised once per character, by whichever comes first: the
// death blink starting, "Dead" set or queued on its skeleton as an action, or its physics
// companion dying. "Dead" played as a pose (CharacterBase::SetPoseCharacter: a sleeper lying
// still) is no death. Nothing in the game itself listens.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class CharacterBase;

class CharacterDeathNotice {
 public:
  struct Death {
    /// The character; empty for a physics figure without one.
    engine::Ref<CharacterBase> character;
    /// The dying figure's object.
    engine::Ref<engine::Object> object;
    /// The object's name when it died (readable after it is gone).
    std::string name;
    /// Game time (scaled seconds since the world began).
    double time = 0;
  };
  using Handler = std::function<void(const Death&)>;

  /// Registers a listener; returns its id for RemoveListener.
  static int AddListener(Handler handler);
  static void RemoveListener(int id);
  /// Sends one notice to every listener registered now.
  static void Raise(CharacterBase* character, engine::Object* object);

 private:
  static std::vector<std::pair<int, Handler>>& Listeners();
};
