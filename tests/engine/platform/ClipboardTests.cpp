// The clipboard service: a backend holds the text; without one (no window) copying is a logged no-op
// that never writes the text itself into the log.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Clipboard.h"
#include "support/TestScene.h"

namespace {

TEST(ClipboardTest, WithoutABackendCopyingIsLoggedAndChangesNothing) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    auto& clipboard = test.scene.GetSystem<Engine::Clipboard>();
    EXPECT_FALSE(clipboard.SetText("user-7f3a"));
    EXPECT_EQ(clipboard.GetText(), "");
    ASSERT_EQ(log.sink.Lines().size(), 1u);
    EXPECT_EQ(log.sink.Lines()[0].message, "Clipboard: no window, 9 characters not copied");
    EXPECT_FALSE(log.sink.Contains("user-7f3a"));
}

TEST(ClipboardTest, TheBackendHoldsTheLastTextCopied) {
    TestSupport::TestScene test;
    auto& clipboard = test.scene.GetSystem<Engine::Clipboard>();
    auto memory = std::make_shared<Engine::MemoryClipboardBackend>();
    clipboard.SetBackend(memory);
    EXPECT_TRUE(clipboard.SetText("first"));
    EXPECT_TRUE(clipboard.SetText(std::string("with\nnew line")));
    EXPECT_EQ(clipboard.GetText(), "with\nnew line");
    EXPECT_EQ(memory->CopyCount(), 2);
    clipboard.SetBackend(nullptr);
    EXPECT_EQ(clipboard.GetText(), "");
}

}  // namespace
