// The image panels: three still pictures that fade in, one after another, each over its own
// part of the picture, during the second half of the tunnel. Drawn straight into the output
// framebuffer after the main sequence's composite; outside their time windows only state is
// set and restored.
#pragma once

constexpr int panelCount = 3;

// The panels' textures, in the order they show, made by the main sequence's set-up.
void SetupPanelTextures();

// t: the main sequence's own time (ms). Leaves blending and 2D texturing off, lighting,
// depth testing and face culling on, and the screen projection in force.
void RenderPanels(double t);
// Draws panel 0, 1 or 2 at x ms into its window.
void DrawPanel(int panel, double x);
