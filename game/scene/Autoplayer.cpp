/*
 * Plays the race by looking at the scene and tapping screen points. Update is a small state
 * machine: it deals first with a pop-up button, then the tutorial, then a throw, and in each case
 * the first look only sets an intent and a deadline, while a later look taps. FindTarget turns
 * outlined walls and rivals into screen points and picks one. A visible rope or a quiet time holds
 * throws back. Taps go through Tap, which records the frame so that Update stays idle until the
 * finger is up again.
 */
#include "game/scene/Autoplayer.h"

#include <vector>

#include "engine/fx/RopeCable.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/Bot.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/GameManager.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/Wall.h"
#include "game/presentation/UIController.h"
#include "game/scene/GameSession.h"

namespace {

// Where a person taps to start a race when nothing is in reach: low in the middle of the screen.
constexpr glm::vec2 StartTapShare{0.5f, 0.3f};
// A target must show this many pixels above the player's character to count as ahead.
constexpr float AheadMargin = 10;

bool IsShown(const SceneObject* object) {
    return object && object->IsActiveInHierarchy();
}

// What a search of the scene visits: active, and neither it nor a parent on its way out.
bool Searchable(const SceneObject& object) {
    if (!object.IsActiveInHierarchy()) return false;
    for (const SceneObject* node = &object; node; node = node->GetParent())
        if (node->IsDestroyRequested()) return false;
    return true;
}

bool IsShown(const Engine::Renderer* renderer) {
    return renderer && renderer->IsActiveAndEnabled();
}

const Engine::MeshRenderer* ModelOf(const Component& character) {
    const SceneObject* model = character.GetSceneObject().FindChild("Model");
    return model ? model->GetComponent<Engine::MeshRenderer>() : nullptr;
}

}  // namespace

// A maxChainReaction that is not negative is what turns chaining on in Update.
Autoplayer::Settings Autoplayer::Skilled(std::uint32_t seed) {
    return Settings{.seed = seed,
                    .minReaction = 0.25f,
                    .maxReaction = 0.5f,
                    .letGoChance = 0.05f,
                    .letGoDuration = 0.3f,
                    .tapScatter = 6,
                    .buttonDelay = 0.5f,
                    .afterTapPause = 0.25f,
                    .farthestChance = 0.6f,
                    .minChainReaction = 0.08f,
                    .maxChainReaction = 0.16f};
}

Autoplayer::Autoplayer(GameSession& session, Settings settings)
    : _session(session), _settings(settings), _random(settings.seed) {}

double Autoplayer::Now() const {
    return _session.GetScene().GetTime().TimeSinceStart();
}

void Autoplayer::Tap(glm::vec2 screenPoint) {
    const int frame = _session.FrameCount();
    _session.Finger().Tap(frame, screenPoint);
    _lastTapFrame = frame;
    ++_taps;
}

bool Autoplayer::IsOverUI(glm::vec2 screenPoint) const {
    auto* events = _session.GetScene().FindSystem<Engine::EventSystem>();
    return events && events->IsPointerOverUI(screenPoint);
}

std::optional<glm::vec2> Autoplayer::VisibleButton() const {
    const HudRefs& hud = _session.Refs().hud;
    // The next-level button is asked first, so it wins if both are showing.
    for (const Engine::Button* button : {hud.nextLevelButton.Get(), hud.replayButton.Get()}) {
        if (!button || !button->IsActiveAndEnabled()) continue;
        const auto* rect = button->GetSceneObject().GetComponent<Engine::RectTransform>();
        if (rect) return rect->GetScreenRect().Center();
    }
    return std::nullopt;
}

bool Autoplayer::OnScreenAhead(const glm::vec3& world, float playerScreenY, glm::vec2& screen) const {
    const Engine::Camera& camera = *_session.Refs().mainCamera;
    const glm::vec3 point = camera.WorldToScreenPoint(world);
    const Engine::Screen& size = _session.GetScene().GetScreen();
    // A point behind the camera can still project to coordinates inside the screen, so depth is
    // tested as well.
    if (point.z <= 0 || point.x < 0 || point.y < 0 || point.x > static_cast<float>(size.width) ||
        point.y > static_cast<float>(size.height)) {
        return false;
    }
    // With the player at y 400, a point at 409 is refused and one at 410 passes.
    if (point.y < playerScreenY + AheadMargin) return false;
    screen = {point.x, point.y};
    return true;
}

std::optional<glm::vec2> Autoplayer::FindTarget() {
    const GameSceneRefs& refs = _session.Refs();
    const Engine::MeshRenderer* playerModel = ModelOf(*refs.player);
    if (!playerModel || !refs.mainCamera) return std::nullopt;
    const float playerY = refs.mainCamera->WorldToScreenPoint(playerModel->GetBounds().center).y;

    // Outlined things are in reach: the walls still standing and the rivals.
    std::vector<glm::vec2>& targets = _targets;
    targets.clear();
    const Engine::Scene& scene = _session.GetScene();
    // The raw pointers are reused only while the structure version is unchanged. Inactive walls
    // are in the list too and are filtered out below.
    if (!_wallsFound || _wallsVersion != scene.StructureVersion()) {
        // A search of the whole scene costs more than the rest of a look.
        scene.FindObjectsOfType(_walls, true);
        _wallsVersion = scene.StructureVersion();
        _wallsFound = true;
    }
    for (const Wall* wall : _walls) {
        if (!Searchable(wall->GetSceneObject())) continue;
        // A shown outline is the sign of reach; the first outlined renderer's bounds then give the
        // aiming point.
        if (!IsShown(wall->_highlightObject.Get()) || wall->_highlightedRenderers.empty()) continue;
        const Engine::Renderer* body = wall->_highlightedRenderers.front().Get();
        const auto* mesh = Engine::ComponentCast<Engine::MeshRenderer>(body);
        glm::vec2 screen;
        if (IsShown(body) && mesh && OnScreenAhead(mesh->GetBounds().center, playerY, screen))
            targets.push_back(screen);
    }
    for (const BotCharacterRefs& rival : refs.botParts) {
        const Bot* bot = rival.bot.Get();
        if (!bot || !IsShown(&bot->GetSceneObject()) || !IsShown(bot->_highlightObject.Get())) continue;
        const Engine::MeshRenderer* model = ModelOf(*bot);
        glm::vec2 screen;
        if (IsShown(model) && OnScreenAhead(model->GetBounds().center, playerY, screen))
            targets.push_back(screen);
    }
    if (targets.empty()) return std::nullopt;

    // Usually the farthest in reach (the longest pull), sometimes simply the next one.
    const bool farthest = _random.Value() < _settings.farthestChance;
    // Screen y grows upward, so farther ahead means higher. For points at 300, 520 and 410 the
    // farthest is 520 and the nearest 300; equal heights keep the earlier one.
    glm::vec2 best = targets.front();
    for (const glm::vec2& target : targets) {
        if (farthest ? target.y > best.y : target.y < best.y) best = target;
    }
    return best;
}

void Autoplayer::Update() {
    // A tap takes two frames (down, then up).
    if (_session.FrameCount() <= _lastTapFrame + 1) return;
    const double now = Now();
    const GameSceneRefs& refs = _session.Refs();

    if (const std::optional<glm::vec2> button = VisibleButton()) {
        // The first look starts the delay and a later one taps. If the button still shows after
        // the tap, the whole delay runs again.
        if (_intent != Intent::Button) {
            _intent = Intent::Button;
            _actAt = now + _settings.buttonDelay;
        } else if (now >= _actAt) {
            Tap(*button);
            _intent = Intent::None;
        }
        return;
    }
    if (_intent == Intent::Button) _intent = Intent::None;

    const UIController& ui = *refs.ui;
    if (ui.IsTutorialShown()) {
        if (_intent != Intent::Start) {
            _intent = Intent::Start;
            _actAt = now + _settings.buttonDelay;
        } else if (now >= _actAt && _session.FrameCount() > GameManager::StartFrameThreshold) {
            const Engine::Screen& screen = _session.GetScene().GetScreen();
            const glm::vec2 anywhere{static_cast<float>(screen.width) * StartTapShare.x,
                                     static_cast<float>(screen.height) * StartTapShare.y};
            // An outlined target is preferred as the starting point; without one, a 1080 by 1920
            // screen is tapped at (540, 576).
            Tap(FindTarget().value_or(anywhere));
            _quietUntil = now + _settings.afterTapPause;
            _intent = Intent::None;
        }
        return;
    }

    // The rope out means the kunai is not in hand yet.
    const RopeThrower* thrower = refs.playerParts.thrower.Get();
    const Engine::RopeCable* rope = thrower ? thrower->_rope.Get() : nullptr;
    if (rope && rope->IsLineVisible()) _ropeSeenFrame = _session.FrameCount();
    // Dropping the intent means a throw planned earlier is not carried over: once the rope is
    // gone, a new reaction time is drawn.
    if (_ropeSeenFrame == _session.FrameCount() || now < _quietUntil) {
        _intent = Intent::None;
        return;
    }
    // Searched afresh at each look, so the tap follows a moving target; the near or far draw is
    // repeated as well, so the aim may change while waiting.
    const std::optional<glm::vec2> target = FindTarget();
    if (!target) {
        _intent = Intent::None;
        return;
    }
    if (_intent != Intent::Throw) {
        // The throw just ended and the next target was picked while it ran.
        const bool chained = _settings.maxChainReaction >= 0 && _session.FrameCount() - _ropeSeenFrame <= 2;
        // The let-go draw is made when a throw is planned, not while it waits, and a chained throw
        // skips it. A rope last seen in frame 100 chains in frames 101 and 102, but not in 103.
        if (!chained && _random.Value() < _settings.letGoChance) {
            _quietUntil = now + _settings.letGoDuration;
            return;
        }
        _intent = Intent::Throw;
        _actAt = now + (chained ? _random.Range(_settings.minChainReaction, _settings.maxChainReaction)
                                : _random.Range(_settings.minReaction, _settings.maxReaction));
        return;
    }
    if (now < _actAt) return;
    // A finger lands near the point, not on it (roughly normal: the sum of three uniform draws).
    const auto scatter = [this] {
        // Each draw averages 0.5 with variance 1/12, so the sum minus 1.5 has a deviation of 0.5,
        // and doubling makes it 1. With tapScatter 6 the offset stays within 18 pixels.
        return (_random.Value() + _random.Value() + _random.Value() - 1.5f) * 2 * _settings.tapScatter;
    };
    const glm::vec2 point = *target + glm::vec2(scatter(), scatter());
    _intent = Intent::None;
    _quietUntil = now + _settings.afterTapPause;
    // A point over the UI is not tapped, but the intent is already cleared and the pause set, so
    // the next attempt waits for the pause and a new reaction time.
    if (!IsOverUI(point)) Tap(point);
}
