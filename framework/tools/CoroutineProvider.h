#pragma once
// CoroutineProvider: an empty component that lives from its first creation to the end of the
// application (it survives scene content loads), to own routines that must outlive a scene's content.
// A later copy (say, one placed in the next level's content) destroys its own scene object.
#include "framework/tools/Singleton.h"

namespace OsprelGames::Tools {

class CoroutineProvider : public Singleton<CoroutineProvider> {
protected:
    void OnCreate() override;
};

}  // namespace OsprelGames::Tools
