#pragma once
// Text layout settings shared by world text and UI text.
namespace Engine {

// Where text sits in its box.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// The font everything uses unless told otherwise (DejaVu Sans from the system fonts).
inline constexpr const char* DefaultFontName = "DejaVuSans";

}  // namespace Engine
