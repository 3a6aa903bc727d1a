#pragma once
// The physics layers and tags shared by the whole game. A scene object's layer (0..31) decides
// which casts see its colliders (through a mask of 1 << layer) and, with the layer collision
// matrix of PhysicsWorld, which colliders meet.
#include <cstdint>
#include <string_view>

namespace Engine {

namespace Layers {

inline constexpr int Count = 32;

// Mask of one layer; none for a number outside 0..31.
[[nodiscard]] constexpr std::uint32_t Mask(int layer) {
    return layer >= 0 && layer < Count ? std::uint32_t{1} << layer : 0u;
}

inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int Ignore_Raycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Ground = 6;
inline constexpr int Wall = 7;
inline constexpr int Player = 8;
inline constexpr int FinishLine = 9;
inline constexpr int WallSensor = 10;
inline constexpr int CameraDepth = 11;
inline constexpr int Bot = 12;
// The engine keeps the last layer for the fragments of demolished bodies (BreakableBody), so their
// collision rule touches no other layer's.
inline constexpr int Fragment = 31;

inline constexpr std::uint32_t DefaultMask = Mask(Default);
inline constexpr std::uint32_t TransparentFXMask = Mask(TransparentFX);
inline constexpr std::uint32_t Ignore_RaycastMask = Mask(Ignore_Raycast);
inline constexpr std::uint32_t WaterMask = Mask(Water);
inline constexpr std::uint32_t UIMask = Mask(UI);
inline constexpr std::uint32_t GroundMask = Mask(Ground);
inline constexpr std::uint32_t WallMask = Mask(Wall);
inline constexpr std::uint32_t PlayerMask = Mask(Player);
inline constexpr std::uint32_t FinishLineMask = Mask(FinishLine);
inline constexpr std::uint32_t WallSensorMask = Mask(WallSensor);
inline constexpr std::uint32_t CameraDepthMask = Mask(CameraDepth);
inline constexpr std::uint32_t BotMask = Mask(Bot);
inline constexpr std::uint32_t FragmentMask = Mask(Fragment);

// Every layer.
inline constexpr std::uint32_t AllMask = 0xFFFFFFFFu;
// What casts see unless told otherwise: every layer but Ignore_Raycast and Fragment.
inline constexpr std::uint32_t DefaultRaycastMask = AllMask & ~(Ignore_RaycastMask | FragmentMask);

}  // namespace Layers

// Tag texts. Objects start "Untagged".
namespace Tags {
inline constexpr std::string_view Untagged = "Untagged";
inline constexpr std::string_view Respawn = "Respawn";
inline constexpr std::string_view Finish = "Finish";
inline constexpr std::string_view EditorOnly = "EditorOnly";
inline constexpr std::string_view MainCamera = "MainCamera";
inline constexpr std::string_view GameController = "GameController";
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Bot = "Bot";
inline constexpr std::string_view Wall = "Wall";
}  // namespace Tags

}  // namespace Engine

// Game code (global namespace) writes Layers::Wall and Tags::Wall.
namespace Layers = Engine::Layers;
namespace Tags = Engine::Tags;
