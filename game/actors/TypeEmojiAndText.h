#pragma once
// What a bubble was set up for. Kept for scene data only: a bubble shows an emoji or a balloon
// according to the operation called, not this value.
#include "engine/core/Registry.h"

enum class TypeEmojiAndText : int { Emoji = 0, Text = 1 };
namespace engine {
STORYBET_ENUM_RANGE(::TypeEmojiAndText, Emoji, Text)
}  // namespace engine
