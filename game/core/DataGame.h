/*
 * Keeps the strings that separate parts of the game must agree on as compile-time constants, so
 * that the code writing a value and the code reading it share one spelling. GameManager shows the
 * pattern with its first-run flags: it reads a key with 0 as the fallback, acts on the result,
 * then stores 1 under the same key. The sound paths are gathered a second time by AllSoundPaths,
 * and the tags in kTags are handed to the engine before main. Two default numbers sit beside the
 * remote-setting keys they belong to.
 */
#pragma once
// The one list of the game's constant strings: preference keys, analytics events, remote-setting
// keys, sound resource paths (relative to "Sounds/") and object tags. Blanks and case are part of each value.
#include <array>
#include <string_view>

#include "engine/core/Component.h"

// Has no per-instance fields; everything is static and is read as DataGame::name without an
// object. The constants are plain character pointers, so == between two of them compares
// addresses; compare the text instead. A new sound path must also be added by hand to the array in
// DataGame.cpp, and the count raised in the declaration, the definition and the array itself.
class DataGame : public engine::Component {
 public:
  // ---- preference keys
  static constexpr const char* isDebug = "isDebug";
  // GameManager credits the welcome coins while this reads 0, then stores 1. Changing the string
  // would make existing installs read 0 again and repeat the first-run step.
  static constexpr const char* openFirstGame = "openFirstGame";
  // Read once loading is over: 0 leads into the saved level and then stores 1, any other value
  // opens the main menu. It is set later than openFirstGame, so a player who quits during the
  // first loading screen still goes straight to the level next time.
  static constexpr const char* openFirstPlayGame = "openFirstPlayGame";
  // This and the next three are separate keys, so storing one level leaves the other three as they
  // were.
  static constexpr const char* levelMainStoryCurrent = "levelMainStoryCurrent";
  static constexpr const char* levelLifeStoryCurrent = "levelLifeStoryCurrent";
  static constexpr const char* levelLoveStoryCurrent = "levelLoveStoryCurrent";
  static constexpr const char* levelPhysicalCurrent = "levelPhysicalCurrent";
  static constexpr const char* coinTotal = "coinTotal";
  static constexpr const char* isSound = "isSound";
  static constexpr const char* isMusic = "isMusic";
  // There are three unlock keys against four level keys: the main story has none in this list.
  static constexpr const char* unlockLifeStory = "unlockLifeStory";
  static constexpr const char* unlockLoveStory = "unlockLoveStory";
  static constexpr const char* unlockPhysical = "unlockPhysical";
  static constexpr const char* timeTakeFreeCoin = "timeTakeFreeCoin";
  static constexpr const char* rateUsSuccess = "rateUsSuccess";
  static constexpr const char* checkPushFirst = "checkPushFirst";
  static constexpr const char* timeOpenFirstApp = "timeOpenFirstApp";

  // ---- analytics event names and formats ({0} mode name, {1} level, {2} bet)
  static constexpr const char* fbPlayLevel = "PLAY_{0}_LEVEL_{1}";
  // With mode name A and level 7 this becomes WIN_A_LEVEL_7.
  static constexpr const char* fbWinLevel = "WIN_{0}_LEVEL_{1}";
  static constexpr const char* fbFailLevel = "FAIL_{0}_LEVEL_{1}";
  // The mode comes after the word LEVEL here, unlike in the play, win and fail formats: mode A,
  // level 7 and bet 50 give LEVEL_A_7_BET_50.
  static constexpr const char* fbBetLevel = "LEVEL_{0}_{1}_BET_{2}";
  // From here to fbVIDEO_REWARDED_ERROR the names hold no placeholders and are complete as
  // written.
  static constexpr const char* fbVIDEO_REWARD_FREE_COIN = "VIDEO_REWARD_FREE_COIN";
  static constexpr const char* fbVIDEO_REWARD_BONUS_LEVEL = "VIDEO_REWARD_BONUS_LEVEL";
  static constexpr const char* fbUNLOCK_LIFE_MODE = "UNLOCK_LIFE_MODE";
  static constexpr const char* fbUNLOCK_PHYSIC_MODE = "UNLOCK_PHYSIC_MODE";
  static constexpr const char* fbUNLOCK_LOVE_MODE = "UNLOCK_LOVE_MODE";
  static constexpr const char* fbINTERSTITIAL_AD = "INTERSTITIAL_AD";
  static constexpr const char* fbVIDEO_REWARDED_SHOW = "VIDEO_REWARDED_SHOW";
  static constexpr const char* fbVIDEO_REWARDED_ERROR = "VIDEO_REWARDED_ERROR";

  // ---- remote-setting keys (also preference keys)
  static constexpr const char* level_Start_Show_Inter_FBRemote = "Level_Start_Show_Inter";
  static constexpr const char* time_Delay_Show_Inter_FBRemote = "Time_Delay_Show_Inter";
  /// Their values until a fetch has stored others.
  static constexpr int level_Start_Show_Inter_Default = 1;
  // Matters only while no fetched value is stored, so changing it has no effect on an install that
  // already holds one.
  static constexpr int time_Delay_Show_Inter_Default = 40;

  // ---- character effects
  static constexpr const char* archerSound = "Characters/Archer";
  static constexpr const char* deadBoySound = "Characters/DeadBoy";
  static constexpr const char* deadGirl1Sound = "Characters/DeadGirl1";
  static constexpr const char* deadGirl2Sound = "Characters/DeadGirl2";
  static constexpr const char* evilDropSound = "Characters/Evil Drop";
  static constexpr const char* kickSound = "Characters/Kick";
  // The resource is named differently from the constant, as with drinkSound and carRunSound below,
  // so look a sound file up by its string.
  static constexpr const char* screamWomenSound = "Characters/PrincessScream";
  static constexpr const char* screamMaleSound = "Characters/Scream Male";
  static constexpr const char* slashSound = "Characters/Slash";
  static constexpr const char* walkSound = "Characters/Walk";
  static constexpr const char* walkHurtSound = "Characters/WalkHurt";
  static constexpr const char* runSound = "Characters/Run";
  static constexpr const char* jump1Sound = "Characters/Jump1";
  static constexpr const char* jump2Sound = "Characters/Jump2";
  static constexpr const char* hitSound = "Characters/Hit";
  static constexpr const char* talkSound = "Characters/NPC Talk";
  static constexpr const char* thisisspartaSound = "Characters/Thisissparta";
  static constexpr const char* hayySound = "Characters/Hayy";
  static constexpr const char* shootBulletSound = "Characters/ShootBullet";
  static constexpr const char* spearShotedSound = "Characters/SpearShoted";
  static constexpr const char* fireExplosionSound = "Characters/Fire Explosion";
  static constexpr const char* rocketExplosionSound = "Characters/Explosion_rocket";
  // The spelling is part of the path: altering it here without renaming the resource would point
  // at a different one.
  static constexpr const char* exploreCollionSound = "Characters/ExploreCollion";
  static constexpr const char* throwSound = "Characters/Throw";
  static constexpr const char* eatSound = "Characters/Eat";
  static constexpr const char* drinkSound = "Characters/WaterSwallow";
  static constexpr const char* laughSound = "Characters/Laugh";
  static constexpr const char* shootLaserSound = "Characters/Shoot_laser";
  static constexpr const char* magnetCollisionSound = "Characters/MagnetCollision";
  static constexpr const char* typingSound = "Characters/Typing";
  static constexpr const char* crashSound = "Characters/Crash";
  static constexpr const char* dropSound = "Characters/Drop";
  static constexpr const char* coughSound = "Characters/Cough";
  static constexpr const char* smokingSound = "Characters/Smoking";
  static constexpr const char* knockTheDoorSound = "Characters/Knock the door";
  static constexpr const char* smashTheDoorSound = "Characters/Smash the door";
  static constexpr const char* boatMoveSound = "Characters/Boat move";
  static constexpr const char* stopMotoSound = "Characters/Moto stop";
  static constexpr const char* moveMotoSound = "Characters/Moto move";
  static constexpr const char* wolfAttackSound = "Characters/Wolf attack";
  static constexpr const char* wolfRunSound = "Characters/Wolf run";
  static constexpr const char* wolfJumpSound = "Characters/Wolf Jump";
  static constexpr const char* wolfDieSound = "Characters/Wolf die";
  // The spider paths put the action first, while the wolf paths above put it last, so a path
  // cannot be worked out from its neighbours.
  static constexpr const char* spiderDieSound = "Characters/DieSpider";
  static constexpr const char* spiderAttackSound = "Characters/AttackSpider";
  static constexpr const char* spiderWalkSound = "Characters/WalkSpider";
  static constexpr const char* dragonDeadSound = "Characters/Dragon dead";
  static constexpr const char* dragonFireSound = "Characters/Dragon fire";
  static constexpr const char* dragonFlySound = "Characters/Dragon fly";
  // Written without a blank, unlike the other three dragon paths.
  static constexpr const char* dragonRoarSound = "Characters/DragonRoar";
  static constexpr const char* carColisionSound = "Characters/carColision";
  static constexpr const char* carRunSound = "Characters/Car loop";
  static constexpr const char* carExplosiveSound = "Characters/carExplosive";
  static constexpr const char* carBeepSound = "Characters/beep-beep-car";
  static constexpr const char* carStopSound = "Characters/Car Stop";

  // ---- music
  static constexpr const char* musicInGame1Sound = "Musics/In Game 1";
  static constexpr const char* musicInGame2Sound = "Musics/In Game 2";
  static constexpr const char* musicInGame3Sound = "Musics/In Game 3";
  static constexpr const char* musicActionSound = "Musics/Action";
  static constexpr const char* musicFunnySound = "Musics/Funny";
  static constexpr const char* musicPrepareSound = "Musics/Prepare";
  static constexpr const char* musicRockStarSound = "Musics/Rock Star";
  static constexpr const char* musicSadLoveSongSound = "Musics/Sad love song";
  static constexpr const char* musicMainMenuSound = "Musics/MainMenu";

  // ---- interface sounds
  static constexpr const char* buttonSound = "UIs/Button";
  static constexpr const char* loseSound = "UIs/Lose";
  static constexpr const char* pickToPlaySound = "UIs/Pick to play";
  static constexpr const char* winSound = "UIs/Win";
  static constexpr const char* coinCollectSound = "UIs/Coin Collect";
  // Has no blank, whereas coinCollectSound just above has one.
  static constexpr const char* coinDropSound = "UIs/CoinDrop";
  static constexpr const char* finalAnswerSound = "UIs/final answer";

  /// Every sound path above, for data checks.
  static const std::array<const char*, 71>& AllSoundPaths();

  // ---- object tags the level files use (listed with the engine at start-up)
  static constexpr std::array<const char*, 5> kTags = {"Dead", "CanCollion", "CanCollionCar", "CanDragonAttack",
                                                       "RockCanAttack"};
};
