#pragma once
#include "engine/render/backend/Window.h"  // a backend from the engine
