#pragma once
// What a text tween shows part of the way: the end text typed over the start text.
//
// Characters are UTF-8 code points, so a tween never cuts one in half. With rich text on, a markup
// tag ("<b>", "</color>", any "<...>" that closes) is taken whole and counts as no character;
// without it '<' is an ordinary character.
//
// At progress t (0..1, eased) of an end text of N characters, the first round(t x N) of them are
// typed. Behind them:
// - without scrambling, what is left of the start text (its characters from the same place on),
//   cut so the whole shrinks or grows steadily from the start's length to the end's: a longer
//   old text is wiped while the new one is typed over it, a shorter one is typed over;
// - with scrambling, random characters from the mode's set fill the rest of the end's length.
// At t = 1 the result is exactly the end text; at t = 0 (without scrambling) the start text.
#include <string>
#include <string_view>

#include "engine/core/Random.h"

namespace Engine {

// Where the scrambled characters come from.
enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals, Custom };

struct TextTweenOptions {
    // Markup tags are copied whole and never typed letter by letter.
    bool richTextEnabled = false;
    ScrambleMode scrambleMode = ScrambleMode::None;
    // The characters of ScrambleMode::Custom (UTF-8); empty falls back to All's.
    std::string scrambleChars;
};

// Writes into `out` (its storage reused) the text shown at progress t. `random` draws the
// scrambled characters.
void TypeTextAt(std::string_view start, std::string_view end, float t, const TextTweenOptions& options,
                Random& random, std::string& out);

// Characters of `text` as TypeTextAt counts them.
[[nodiscard]] int CountTypedCharacters(std::string_view text, bool richTextEnabled);

}  // namespace Engine
