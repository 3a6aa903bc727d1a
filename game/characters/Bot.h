#pragma once
// What makes a race character a bot for the rest of the game: it reports its progress to its bar
// of the bots' progress display every eighth frame while its level runs, and draws a highlight
// when the player's rival sensor has it in reach.
#include <memory>
#include <vector>

#include "game/Common.h"
#include "game/levels/IPlayerComponent.h"

namespace Engine {
class Material;
class Renderer;
}  // namespace Engine
class BotProgressGroupValueSetter;
class LevelManager;
class PlayersManager;

class Bot : public Component, public IPlayerComponent {
public:
    // Frames between two progress reports.
    static constexpr int ReportInterval = 8;

    // Editor fields, set by the scene wiring
    // The bot's slot in the bots' progress display.
    int index = 0;
    // Renderers and their materials when highlighted (outside and during the player's fever) and
    // when not, index-aligned.
    std::vector<Ref<Engine::Renderer>> _highlightedRenderers;
    std::vector<std::shared_ptr<Engine::Material>> _highlightMaterials;
    std::vector<std::shared_ptr<Engine::Material>> _highlightFeverMaterials;
    std::vector<std::shared_ptr<Engine::Material>> _normalMaterials;
    // The outline's materials outside and during fever, and the outline itself.
    std::shared_ptr<Engine::Material> _blackOutline;
    std::shared_ptr<Engine::Material> _blackOutlineFever;
    Ref<SceneObject> _highlightObject;

    // Starts the progress reports at 0.
    void OnLevelLoaded() override;
    // Stops the progress reports.
    void OnEnterFinish(int place) override { _isLevelLoaded = false; }
    // Shows or hides the highlight, in the look of the player's fever state.
    void Highlight(bool shouldHighlight);

    [[nodiscard]] bool IsLevelLoaded() const { return _isLevelLoaded; }

protected:
    // Takes the bots' progress display and the level manager.
    void OnCreate() override;
    // Takes the players' manager.
    void OnFirstFrame() override;
    void OnFrameTick() override;

private:
    Ref<BotProgressGroupValueSetter> _botProgressGroupValueSetter;
    Ref<LevelManager> _levelManager;
    Ref<PlayersManager> _playersManager;
    bool _isLevelLoaded = false;
};
