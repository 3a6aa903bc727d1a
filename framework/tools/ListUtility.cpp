/*
 * Supports the list templates with the parts that need no template: finding the running scene's
 * random source and tween system, and wording the log messages. Keeping them here spares users of
 * the header the scene, log and tween system includes. The report functions only log; stopping a
 * walk is up to the caller.
 */
#include "framework/tools/ListUtility.h"

#include <cassert>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/tween/TweenSystem.h"

namespace OsprelGames::Tools::Detail {

Engine::Random& SharedRandom() {
    Engine::Scene* scene = Engine::Scene::Active();
    assert(scene && "a random pick needs a running scene");
    // Without a scene (tools, early start-up) the list walker's own generator still gives a fair pick.
    return scene ? scene->GetRandom() : ListUtility::RandomNumberGenerator;
}

// For example, IterateBack from 1 over 3 items would end at position -1 and is reported. An empty
// list does not get here, because IterateBase returns before its range check.
void ReportBadRange(int startIndex, int count, int listCount, bool backwards) {
    Engine::Log::Error(std::string(backwards ? "ListUtility.IterateBack" : "ListUtility.Iterate") +
                       ": the range from " + std::to_string(startIndex) + " over " + std::to_string(count) +
                       " items lies outside the list of " + std::to_string(listCount) +
                       " items; nothing was walked");
}

// `position` is the next one due: if a list of 5 loses 2 items during the walk, position 3 is
// reported against 3 items.
void ReportShrunkList(int position, int listCount) {
    Engine::Log::Error("ListUtility.Iterate: the list shrank to " + std::to_string(listCount) +
                       " items before position " + std::to_string(position) +
                       " was reached (items removed during a forward walk); the walk stops");
}

void ReportWalkException(const char* what) {
    Engine::Log::Exception(std::string("ListUtility.IterateWithInterval: ") + what);
}

Engine::Sequence CreateWalkSequence() {
    Engine::Scene* scene = Engine::Scene::Active();
    if (!scene) {
        Engine::Log::Error("ListUtility.IterateWithInterval: no scene is running; nothing was walked");
        return {};
    }
    return scene->GetSystem<Engine::TweenSystem>().CreateSequence();
}

}  // namespace OsprelGames::Tools::Detail
