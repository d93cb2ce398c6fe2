// The main sequence: the show's middle act, drawn through mainTarget and its glow
// composite; from 97 s of its own time it hands every frame to the galaxy.
#pragma once

// The main sequence's textures, composite program, target, skybox faces and meshes.
void SetupMainSequence();
void SetupBigMesh();
// c: the opening's own time, as the show passes it.
void RenderMainSequence(double c);
