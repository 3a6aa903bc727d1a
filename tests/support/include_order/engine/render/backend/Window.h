#pragma once
#include "engine/core/Thing.h"
