#pragma once
// The game's assets directory for this run: --assets-dir, else the installed data directory beside
// the executable (<prefix>/share/kunai-race for <prefix>/bin/kunai-race), else this build's source
// tree (see Engine::FindAssetsDirectory).
#include <string>

#include "engine/platform/Assets.h"

// The installed data directory relative to the installed executable's folder, as the build's
// install layout places them ("../share/kunai-race").
[[nodiscard]] std::string InstalledAssetsRelativePath();

// Looks for the assets as the executables do; `given` is --assets-dir (may be empty).
[[nodiscard]] Engine::AssetsLookup FindGameAssets(const std::string& given);
