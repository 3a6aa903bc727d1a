#pragma once
// Clipboard: the scene's system clipboard service (scene.GetSystem<Engine::Clipboard>()). Text goes
// through a backend; the window backend installs SDL's clipboard. Without a backend (a headless run,
// no window) copying is a logged no-op. The copied text itself is never logged.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/SceneSystem.h"

namespace Engine {

// What actually holds the text.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // Returns whether the text is now on the clipboard.
    virtual bool SetText(std::string_view text) = 0;
    // The clipboard's text; empty when it holds none.
    [[nodiscard]] virtual std::string GetText() const = 0;
};

// Keeps the text in memory, for tests.
class MemoryClipboardBackend : public ClipboardBackend {
public:
    bool SetText(std::string_view text) override {
        _text = text;
        ++_copies;
        return true;
    }
    [[nodiscard]] std::string GetText() const override { return _text; }
    [[nodiscard]] int CopyCount() const { return _copies; }

private:
    std::string _text;
    int _copies = 0;
};

class Clipboard final : public SceneSystem {
public:
    explicit Clipboard(Scene& scene) : SceneSystem(scene) {}

    // nullptr: no clipboard (copying logs and does nothing).
    void SetBackend(std::shared_ptr<ClipboardBackend> backend) { _backend = std::move(backend); }
    [[nodiscard]] ClipboardBackend* GetBackend() const { return _backend.get(); }

    // Puts the text on the clipboard; returns whether it got there.
    bool SetText(std::string_view text);
    // The clipboard's text; empty without a backend.
    [[nodiscard]] std::string GetText() const;

private:
    std::shared_ptr<ClipboardBackend> _backend;
};

}  // namespace Engine
