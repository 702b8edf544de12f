/*
 * Hooks DataGame into the engine while static objects are being initialised, through the type
 * registration and the tag loop, and gathers the sound constants into one array that callers can
 * walk.
 */
#include "game/core/DataGame.h"

#include "engine/core/Registry.h"
#include "engine/core/Tags.h"

STORYBET_REGISTER_COMPONENT(DataGame, "DataGame")

namespace {
// Before main, like the component types: every program of the game reads level files.
[[maybe_unused]] const bool tagsListed = [] {
  // kTags is constexpr, so it already holds its values when this runs, whatever order the
  // program's other static objects start in.
  for (const char* tag : DataGame::kTags) engine::Tags::Add(tag);
  return true;
}();
}  // namespace

// The array is built on the first call and lives until the program ends, so a caller may keep the
// reference.
const std::array<const char*, 71>& DataGame::AllSoundPaths() {
  // The count must match the list: a 72nd entry would not compile, while a missing one would leave
  // a null pointer at the end.
  static const std::array<const char*, 71> all = {
      archerSound, deadBoySound, deadGirl1Sound, deadGirl2Sound, evilDropSound, kickSound, screamWomenSound,
      screamMaleSound, slashSound, walkSound, walkHurtSound, runSound, jump1Sound, jump2Sound, hitSound,
      talkSound, thisisspartaSound, hayySound, shootBulletSound, spearShotedSound, fireExplosionSound,
      rocketExplosionSound, exploreCollionSound, throwSound, eatSound, drinkSound, laughSound, shootLaserSound,
      magnetCollisionSound, typingSound, crashSound, dropSound, coughSound, smokingSound, knockTheDoorSound,
      smashTheDoorSound, boatMoveSound, stopMotoSound, moveMotoSound, wolfAttackSound, wolfRunSound,
      wolfJumpSound, wolfDieSound, spiderDieSound, spiderAttackSound, spiderWalkSound, dragonDeadSound,
      dragonFireSound, dragonFlySound, dragonRoarSound, carColisionSound, carRunSound, carExplosiveSound,
      carBeepSound, carStopSound, musicInGame1Sound, musicInGame2Sound, musicInGame3Sound, musicActionSound,
      musicFunnySound, musicPrepareSound, musicRockStarSound, musicSadLoveSongSound, musicMainMenuSound,
      buttonSound, loseSound, pickToPlaySound, winSound, coinCollectSound, coinDropSound, finalAnswerSound};
  return all;
}
