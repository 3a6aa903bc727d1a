#pragma once
#include "engine/core/Thing.h"
#include "game/Common.h"  // against the layers
