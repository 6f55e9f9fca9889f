#pragma once
// Bullet allocates and frees small blocks all the time: broadphase tree nodes as bodies move,
// pair algorithms as overlaps come and go, shapes as colliders are resized. A free list per
// size class keeps that churn off the heap once a world has warmed up.
namespace engine::physics_detail {

// Routes Bullet's allocations through the free lists; the first call does it, later ones nothing.
// Blocks Bullet took from the heap before it are still freed correctly.
void InstallBulletMemory();

}  // namespace engine::physics_detail
