/*
 * Gathers the places assets may come from (the given folder, the installed one, the source tree)
 * and leaves the choice to Engine::FindAssetsDirectory.
 */
#include "app/GameAssets.h"

std::string InstalledAssetsRelativePath() {
    return KUNAI_INSTALLED_ASSETS_RELATIVE;
}

Engine::AssetsLookup FindGameAssets(const std::string& given) {
    return Engine::FindAssetsDirectory({.given = given,
                                        .executable = Engine::ExecutablePath(),
                                        .installedRelative = InstalledAssetsRelativePath(),
                                        .sourceTree = Engine::SourceAssetsDirectory()});
}
