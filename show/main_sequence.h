// The main sequence: the show's middle act. Each frame draws a turning skybox (background
// layer) and the phase's foreground (glow layer) into mainTarget, composites both into the
// output framebuffer with the radial glow and lays the image panels over it; from 97 s of
// its own time the galaxy draws instead (show/timeline.h).
#pragma once

// Whether the glow pulses at gentleStrobeLevel rather than strobeLevel (show/main_schedule.h):
// the show's --gentle, and the flash counter's. Set before ShowStart and kept for the run.
extern bool gentlePulse;

// The main sequence's textures, its two programs, target, skybox faces and meshes.
void SetupMainSequence();
// The big mesh's light preset and buffers.
void SetupBigMesh();
// t: the main sequence's own time.
void RenderMainSequence(float t);
// The translucent, cube-mapped big mesh of the white phase; t is the main sequence's time.
void RenderBigMesh(double t);

// A frame's two halves, for tools that time them apart: the two layers into mainTarget,
// then the composite into the output framebuffer with the panels. t is the main sequence's
// time.
void DrawMainLayers(float t);
void CompositeMainLayers(float t);
