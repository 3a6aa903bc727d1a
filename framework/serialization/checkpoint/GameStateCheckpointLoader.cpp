/*
 * Copies a checkpoint's entries into the scene's preference store when the component is created.
 * LoadFromCheckpoint decides whether to go on from the checkpoint's two switches and a flag kept
 * in that same store, then has DeserializeSinglePref convert and write each entry by type. The
 * flag and the flush come last, once all entries are written.
 */
#include "framework/serialization/checkpoint/GameStateCheckpointLoader.h"

#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/serialization/SerializationException.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::GameStateCheckpoint {

using OsprelGames::Serialization::SerializationUtils;

void GameStateCheckpointLoader::OnCreate() {
    LoadFromCheckpoint();
}

bool GameStateCheckpointLoader::LoadFromCheckpoint() {
    if (!_checkpointSO) {
        Engine::Log::Error("GameStateCheckpointLoader on '" + GetSceneObject().GetName() +
                           "' has no checkpoint");
        // True means that no entry failed, not that something was written; an inactive or already
        // applied checkpoint returns it too.
        return true;
    }
    if (!_checkpointSO->isActive) return true;
    Engine::PrefsStore& prefs = GetScene().GetPrefs();
    // The flag is one key per store, not per checkpoint: once any snapshot has been applied, a
    // different checkpoint with alwaysLoadOnAwake off is skipped as well.
    const bool appliedBefore = prefs.GetInt(CheckpointLoadedOnceKey, 0) == 1;
    // Set before the early return below, so that IsLoadedOnce() is right even when nothing is
    // applied this time.
    _loadedOnce = appliedBefore;
    if (appliedBefore && !_checkpointSO->alwaysLoadOnAwake) return true;

    for (const PrefItem& item : _checkpointSO->playerPrefsSnapshot) {
        if (!DeserializeSinglePref(item)) return false;
    }
    _loadedOnce = true;
    prefs.SetInt(CheckpointLoadedOnceKey, 1);
    prefs.Save();
    return true;
}

// Parses again although FromJson has tested the texts, because playerPrefsSnapshot is public and
// can be filled without it.
bool GameStateCheckpointLoader::DeserializeSinglePref(const PrefItem& prefItem) {
    Engine::PrefsStore& prefs = GetScene().GetPrefs();
    switch (prefItem.Type) {
        case PrefType::String:
            prefs.SetString(prefItem.Key, prefItem.Value);
            break;
        case PrefType::Float: {
            const std::optional<float> value = SerializationUtils::TryParseFloatString(prefItem.Value);
            if (!value) {
                Engine::Log::Error("Checkpoint item '" + prefItem.Key + "': can't parse Float from value '" +
                                   prefItem.Value + "'; the checkpoint stops here");
                return false;
            }
            prefs.SetFloat(prefItem.Key, *value);
            break;
        }
        case PrefType::Int:
            try {
                // The conversion runs before SetInt is entered, so a text that throws leaves the
                // stored entry untouched.
                prefs.SetInt(prefItem.Key, SerializationUtils::FromStringToObject<int>(prefItem.Value));
            } catch (const Serialization::SerializationException&) {
                Engine::Log::Error("Checkpoint item '" + prefItem.Key + "': can't parse Int from value '" +
                                   prefItem.Value + "'; the checkpoint stops here");
                return false;
            }
            break;
    }
    Engine::Log::Info(prefItem.Key + " : " + prefItem.Value);
    return true;
}

}  // namespace OsprelGames::GameStateCheckpoint
