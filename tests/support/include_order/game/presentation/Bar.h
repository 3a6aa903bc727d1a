#pragma once
#include "game/Common.h"
#include "game/characters/Racer.h"  // against the game order
