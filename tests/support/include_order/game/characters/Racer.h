#pragma once
#include "engine/core/Thing.h"
#include "game/presentation/Bar.h"
