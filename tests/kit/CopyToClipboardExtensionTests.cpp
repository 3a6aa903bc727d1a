// Copying to the clipboard goes through the running scene's clipboard service; with no clipboard (no
// window) or no scene it is logged and nothing is copied.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/Clipboard.h"
#include "kit/extensions/CopyToClipboardExtension.h"
#include "support/TestScene.h"

using OsprelGames::Tools::Extensions::CopyToClipboard;

namespace {

TEST(CopyToClipboardExtensionTest, TheTextReachesTheRunningScenesClipboard) {
    TestSupport::TestScene test;
    auto memory = std::make_shared<Engine::MemoryClipboardBackend>();
    test.scene.GetSystem<Engine::Clipboard>().SetBackend(memory);
    Engine::ActiveSceneScope active(test.scene);
    EXPECT_TRUE(CopyToClipboard("player id 42"));
    EXPECT_EQ(memory->GetText(), "player id 42");
}

TEST(CopyToClipboardExtensionTest, WithoutAWindowOrASceneNothingIsCopied) {
    TestSupport::CapturedLog log;
    EXPECT_FALSE(CopyToClipboard("no scene"));
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Warning, "CopyToClipboard: no running scene"), 1);

    TestSupport::TestScene test;
    Engine::ActiveSceneScope active(test.scene);
    EXPECT_FALSE(CopyToClipboard("headless"));
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Info, "Clipboard: no window"), 1);
}

}  // namespace
