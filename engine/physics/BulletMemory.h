#pragma once
// Bullet's memory on the engine's free lists (engine/core/Memory.h): every block Bullet frees (a
// broadphase entry, a tree node, a body, a shape, an array's old storage) is handed out again, so
// bodies and colliders coming and going stop asking the heap. Set up before main() runs, as a block
// must be freed by the allocator that made it.
namespace Engine::BulletMemory {

// True: the lists are set up before main(). PhysicsWorld asks, which also links this file in.
[[nodiscard]] bool IsInstalled();

}  // namespace Engine::BulletMemory
