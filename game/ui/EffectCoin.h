#pragma once
// The coin burst: up to ten coin sprites burst around a start point and then fly to an end point
// (normally the coin counter), after which the caller hears back with the full amount and the
// counter gets a short scale shake. Durations are in game time and follow the start-to-end
// distance: distance / speedExplore for the burst, distance / speedMove for the flight.
//
// The sprites are copies of objectPrefab kept in poolList; a sprite is reused only once it has
// arrived and been deactivated, so several effects may run at once. An effect asked for 0 coins or
// fewer has nothing to fly: it calls back at once.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/routine/Routine.h"

class EffectCoin : public engine::Component {
 public:
  using CallMoved = std::function<void(int)>;
  /// At most this many sprites per effect; larger amounts still report their real count.
  static constexpr int kMaxSprites = 10;

  /// The scene's effect, set at creation and empty once it is destroyed.
  static inline engine::Ref<EffectCoin> instance;

  /// The coin sprites made so far.
  std::vector<engine::Ref<engine::Object>> poolList;
  /// Distance units per second of the burst and of the flight.
  float speedExplore = 2000;
  float speedMove = 1500;
  /// New sprites get a random whole-degree rotation about z.
  bool isRotation = true;
  /// The coin sprite to copy.
  engine::Ref<engine::Object> objectPrefab;
  /// Default start object (only for the form without positions).
  engine::Ref<engine::Object> ojSpawn;
  /// Sprites of the effect started last.
  int countObject = 0;
  /// Half-width and half-height of the burst area around the start point.
  float widthRange = 150;
  float heightRange = 150;
  /// The coin counter the coins fly to.
  engine::Ref<engine::Object> objectTarget;

  template <class Self>
  static void DescribeFields(engine::FieldList<Self>& f) {
    f.Add("poolList", &EffectCoin::poolList);
    f.Add("speedExplore", &EffectCoin::speedExplore);
    f.Add("speedMove", &EffectCoin::speedMove);
    f.Add("isRotation", &EffectCoin::isRotation);
    f.Add("objectPrefab", &EffectCoin::objectPrefab);
    f.Add("ojSpawn", &EffectCoin::ojSpawn);
    f.Add("countObject", &EffectCoin::countObject);
    f.Add("widthRange", &EffectCoin::widthRange);
    f.Add("heightRange", &EffectCoin::heightRange);
    f.Add("objectTarget", &EffectCoin::objectTarget);
  }

  void OnCreate() override;
  void OnDestroy() override;

  /// From a world point to objectTarget's position; callMoved(count) when every coin has arrived.
  void CreateObjectRanDomMoveToTarget(int count, engine::Vec2 startPosition, CallMoved callMoved);
  /// Between two objects' positions; `target` gets the shake.
  void CreateObjectRanDomMoveToTarget(int count, engine::Object* objectSpawn, engine::Object* target,
                                      CallMoved callMoved);
  /// Between two world points; objectTarget gets the shake.
  void CreateObjectRanDomMoveToTarget(int count, engine::Vec2 startPosition, engine::Vec2 endPosition,
                                      CallMoved callMoved);
  /// From ojSpawn to objectTarget.
  void CreateObjectRanDomMoveToTarget(int count, CallMoved callMoved);

  void SetSpawnObject(engine::Object* spawn) { ojSpawn = engine::Ref<engine::Object>(spawn); }
  void SetTargetObject(engine::Object* target) { objectTarget = engine::Ref<engine::Object>(target); }
  /// Destroys every sprite of poolList and empties it.
  void ClearPooling();

  /// Id of the counter shake of `counter`: its instance id followed by "Scale".
  static std::string ScaleTweenId(const engine::Object& counter);

 private:
  void Run(int count, engine::Vec2 start, engine::Vec2 end, engine::Ref<engine::Object> counter, CallMoved callMoved);
  engine::Routine MoveCoins(int count, engine::Vec2 start, engine::Vec2 end, engine::Ref<engine::Object> counter,
                            CallMoved callMoved);
  /// The first inactive sprite of poolList, else a new copy of objectPrefab; activated. Null
  /// without a prefab.
  engine::Object* TakeCoin();
  /// Restarts the counter's shake.
  static void BumpCounter(engine::Object* counter);
};
