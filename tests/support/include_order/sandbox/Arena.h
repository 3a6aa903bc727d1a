#pragma once
#include "game/Common.h"  // the sandbox never plays the game
#include "kit/Mover.h"
