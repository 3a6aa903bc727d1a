#pragma once
// The sprites a reaction may show (one is drawn at random each time).
#include <string>
#include <vector>

#include "kit/presentation/EmojiconReactionType.h"

struct EmojiGroup {
    EmojiconReactionType type = EmojiconReactionType::Happy;
    // Sprite names.
    std::vector<std::string> sprites;
};
