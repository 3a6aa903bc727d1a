#pragma once
// The bots' progress bars, addressed by bot index. The bars are the LevelProgressControllers on
// this object and its active descendants in hierarchy order, without the first one (the
// player's bar in the multi-racer panel): entry k belongs to the bot whose index is k.
#include <vector>

#include "framework/tools/Singleton.h"
#include "game/Common.h"
#include "game/presentation/LevelProgressController.h"

class BotProgressGroupValueSetter : public Singleton<BotProgressGroupValueSetter> {
public:
    // Sets the bar of bot `botIndex`; an index without a bar is ignored.
    void SetProgress(int botIndex, float value, bool isWithAnimation);
    // Every bot bar back to 0, in order.
    void Reset();

    [[nodiscard]] const std::vector<Ref<LevelProgressController>>& BotProgressControllers() const {
        return _botProgressControllers;
    }

protected:
    void OnCreate() override;

private:
    std::vector<Ref<LevelProgressController>> _botProgressControllers;
};
