#pragma once
// The pool of speech bubbles placed in the scene.
#include "game/actors/EmojiAndText.h"
#include "game/core/GenericObjectPool.h"

class EmojiAndTextPool : public GenericObjectPool<EmojiAndText> {};
