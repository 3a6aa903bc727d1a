#pragma once
#include "engine/render/backend/Window.h"
#include "tests/support/TestScene.h"  // tests from a layer
