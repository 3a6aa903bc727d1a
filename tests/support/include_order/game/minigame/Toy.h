#pragma once
// A game folder with no place in the order.
#include "game/Common.h"
