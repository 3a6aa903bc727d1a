/*
 * Builds a row of arrows once, then on each tick turns the player's z into an index in that row
 * and lights or puts out arrows relative to it. The fever callbacks touch no arrow: they set a
 * flag and zero a clock, and the next tick reads both. Arrows ignore a request for the state they
 * already have, so the tick can repeat its calls every frame without restarting a flash.
 */
#include "game/presentation/ArrowsController.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/platform/Log.h"

namespace {

// The arrows lit ahead of the player, and the extra ones in fever.
constexpr int LitArrows = 3;
constexpr int ExtraArrows = 3;

}  // namespace

void ArrowsController::SubscribeFever(Event<>& feverStartEvent, Event<>& feverEndEvent) {
    feverStartEvent.Subscribe(*this, [this] { OnFeverStart(); });
    feverEndEvent.Subscribe(*this, [this] { OnFeverEnd(); });
}

void ArrowsController::OnFeverStart() {
    _inFeverMode = true;
    // Exactly zero tells the next OnFrameTick that it is the first since the switch.
    _elapsedTime = 0;
}

void ArrowsController::OnFeverEnd() {
    _inFeverMode = false;
    _elapsedTime = 0;
}

void ArrowsController::OnFirstFrame() {
    if (!_player) {
        Engine::Log::Error("ArrowsController on \"" + GetSceneObject().GetName() +
                           "\": _player is not set; the arrows stay dark");
    }
    CreateArrows();
}

void ArrowsController::CreateArrows() {
    // Built only for a message: a good row asks for no text.
    const auto where = [this] { return "ArrowsController on \"" + GetSceneObject().GetName() + "\": "; };
    if (!_start || !_end) {
        Engine::Log::Error(where() + "_start and _end must both be set; no arrows created");
        return;
    }
    // Written as a negation so that NaN is refused along with zero and negative spacing.
    if (!(_arrowDistance > 0)) {
        Engine::Log::Error(where() + "_arrowDistance must be positive (is " + std::to_string(_arrowDistance) +
                           "); no arrows created");
        return;
    }
    if (!_arrowItemPrefab) {
        Engine::Log::Error(where() + "_arrowItemPrefab is not set; no arrows created");
        return;
    }

    const glm::vec3 first = _start->GetPosition();
    // Rounds towards zero: from z 10 to z 31 at spacing 5, 21 / 5 = 4.2 gives 4 arrows, at 10, 15,
    // 20 and 25. An _end behind _start gives a negative count; the loop then creates nothing, and
    // the max below keeps the reserve size from wrapping round.
    const float count = std::trunc((_end->GetPosition().z - first.z) / _arrowDistance);
    Scene& scene = GetScene();
    _items.reserve(_items.size() + static_cast<std::size_t>(std::max(count, 0.0f)));
    for (int i = 0; i < static_cast<int>(count); ++i) {
        SceneObject& object = scene.Instantiate(_arrowItemPrefab, &GetSceneObject());
        ArrowItem* item = object.GetComponent<ArrowItem>();
        if (!item) {
            Engine::Log::Error(where() + "the arrow template gives no ArrowItem; no arrows created");
            scene.Destroy(object);
            return;
        }
        object.GetTransform().SetPosition(first + glm::vec3(0, 0, _arrowDistance * static_cast<float>(i)));
        _items.emplace_back(item);
    }
}

ArrowItem* ArrowsController::At(int index) const {
    if (index < 0 || index >= static_cast<int>(_items.size())) return nullptr;
    return _items[static_cast<size_t>(index)].Get();
}

void ArrowsController::OnFrameTick() {
    if (!_player) return;
    const float playerZ = _player->GetPosition().z;
    const int count = static_cast<int>(_items.size());
    const float halfSpacing = _arrowDistance * 0.5f;

    int next = 0;
    for (; next < count; ++next) {
        ArrowItem* item = At(next);
        // A destroyed arrow is passed over here, so the search can only stop on a living one.
        if (!item) continue;
        if (item->GetTransform().GetPosition().z + halfSpacing > playerZ) break;
        item->ResetColor();
    }

    if (next < count) {
        const Engine::Color highlight = _inFeverMode ? _feverColor : _green;
        for (int k = 0; k < LitArrows; ++k) {
            ArrowItem* item = At(next + k);
            if (!item) break;
            item->SetColor(highlight, _inFeverMode);
        }

        const int firstExtra = next + LitArrows;
        if (_inFeverMode) {
            for (int k = 0; k < ExtraArrows; ++k) {
                ArrowItem* item = At(firstExtra + k);
                // Thresholds grow with k, so the first one not yet reached ends the loop. At 0.1 s
                // per step the three arrows light at 0.1, 0.2 and 0.3 s.
                if (!item || _elapsedTime < _fadeInAnimDuration * static_cast<float>(k + 1)) break;
                item->SetColor(_feverColor, true);
            }
        } else if (_elapsedTime == 0) {
            for (int k = 0; k < ExtraArrows; ++k) {
                ArrowItem* item = At(firstExtra + k);
                if (!item) break;
                item->SetColor(_green, false);
            }
        } else {
            // Farthest first.
            for (int k = 0; k < ExtraArrows; ++k) {
                // With three extras, k = 0 picks next + 5 and k = 2 picks next + 3.
                ArrowItem* item = At(firstExtra + ExtraArrows - 1 - k);
                if (!item) break;
                if (_elapsedTime > _fadeOutAnimDuration * static_cast<float>(k + 1)) item->ResetColor();
            }
        }
    }

    // Added last, so the tick after a fever event still sees zero. Without a _player the early
    // return also leaves the clock standing.
    _elapsedTime += GetScene().GetTime().DeltaTime();
}
