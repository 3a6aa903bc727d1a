#pragma once
// The HUD's score labels (a scene singleton): finds a label by its kind, sets its text and gives the
// icon's transform as the target pickups fly to. The list is filled once by CollectScoreUIs (the
// editor button; the scene wiring calls it), not on creation.
#include <string_view>
#include <vector>

#include "framework/tools/Singleton.h"
#include "game/Common.h"
#include "game/presentation/ScoreType.h"
#include "game/presentation/ScoreUIController.h"

class ScoreGroupUIController : public Singleton<ScoreGroupUIController> {
public:
    // Editor fields, set by the scene wiring (through CollectScoreUIs)
    std::vector<Ref<ScoreUIController>> _scoreUIControllers;

    // Refills the list with the ScoreUIControllers on this object and its active descendants, in
    // hierarchy order.
    void CollectScoreUIs();
    // The first label of that kind shows `scoreText` (with its pop); without one nothing happens.
    void SetScoreText(ScoreType scoreType, std::string_view scoreText);
    // The icon of the first label of that kind, or nullptr.
    [[nodiscard]] Transform* GetScoreTransform(ScoreType scoreType) const;

private:
    [[nodiscard]] ScoreUIController* Find(ScoreType scoreType) const;
};
