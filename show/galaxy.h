// The galaxy scene: rendered through galaxyTarget and its glow composite; from 37.5 s of
// its own time the outro draws instead (show/timeline.h).
#pragma once

// The camera's angles in degrees, set every frame (z stays 0).
extern float galaxyRotX, galaxyRotY, galaxyRotZ;

// The galaxy's particles, textures, composite program, target, skybox faces, meshes and
// ring layout, then the outro's set-up.
void SetupGalaxy();
// m: the main sequence's own time, g the galaxy's.
void RenderGalaxy(double m, float g);

// The 14 ring meshes at their slots, in the current frame.
void DrawMeshRing();
// The 9000 particles as camera-facing quads, with the current blending and texture.
void DrawGalaxyParticles();

// A frame's two halves, for tools that time them apart: the scene into galaxyTarget,
// then its composite into the output framebuffer. m is the main sequence's time, g the
// galaxy's.
void DrawGalaxyScene(double m, float g);
void CompositeGalaxy(double m, float g);
