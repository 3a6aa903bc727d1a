#pragma once
// Short names for the engine types the game uses everywhere. The game lives in the global
// namespace and reaches the engine through these.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

using Engine::Component;
using Engine::Event;
using Engine::Ref;
using Engine::Scene;
using Engine::SceneObject;
using Engine::Transform;
