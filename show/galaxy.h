// The galaxy scene: rendered through galaxyTarget and its glow composite; from 37.5 s of
// its own time it hands every frame to the outro.
#pragma once

// The galaxy's textures, composite program, target, skybox faces and meshes, then the
// outro's set-up.
void SetupGalaxy();
// m: the main sequence's own time.
void RenderGalaxy(double m);
