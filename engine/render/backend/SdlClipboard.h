#pragma once
// The system clipboard through SDL, for Engine::Clipboard. SDL's video subsystem must be running (the
// window opens it), so install it once the window is open:
//   scene.GetSystem<Engine::Clipboard>().SetBackend(std::make_shared<Engine::SdlClipboardBackend>());
#include <string>
#include <string_view>

#include "engine/platform/Clipboard.h"

namespace Engine {

class SdlClipboardBackend final : public ClipboardBackend {
public:
    // Fails, logged with SDL's reason, when SDL cannot take the text (no video subsystem).
    bool SetText(std::string_view text) override;
    [[nodiscard]] std::string GetText() const override;
};

}  // namespace Engine
