#pragma once
// The level catalogue the game ships with (assets/levels), loaded once per test program.
#include <gtest/gtest.h>

#include "game/levels/LevelFile.h"
#include "game/scene/Tuning.h"

namespace TestSupport {

inline const LevelCatalogueDescription& ShippedCatalogue() {
    static const LevelCatalogueDescription catalogue = [] {
        ContentReport report;
        LevelCatalogueDescription loaded =
            LoadLevelCatalogue(KUNAI_ASSETS_DIR "/levels", Tuning::BotLimits, report);
        EXPECT_TRUE(report.Ok());
        return loaded;
    }();
    return catalogue;
}

}  // namespace TestSupport
