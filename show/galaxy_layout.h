// The galaxy's layout arithmetic: the 9000 particles of its disc and their orbit, the 14
// slots of its mesh ring, and the brightness of its glow flash. Every stored value is a
// float; no GL here.
#pragma once

constexpr int galaxyParticleCount = 9000;
constexpr int ringSlotCount = 14;

struct GalaxyParticle {
    float x, y, z;           // in the ring's frame; the quad is drawn at the negation
    float red, green, blue;
    float orbitRadius;       // distance from the ring's axis
};
extern GalaxyParticle galaxyParticles[galaxyParticleCount];

struct RingSlot {
    float x, y, z;           // the slot's point; the mesh is drawn at the negation
    float rotX, rotY, rotZ;  // degrees
};
extern RingSlot ringLayout[ringSlotCount];

// Places the particles on a disc from the show's random sequence, started afresh, so that
// every call gives the same disc.
void InitGalaxyParticles();
// Turns each particle about the axis by its own rate: k is the main sequence's time times
// -0.000025.
void RotateGalaxyParticles(double k);
// Puts the 14 ring slots on a circle of radius 120, each turned to face its centre; slots
// 4 and 10 sit lower.
void LayoutMeshRing();

// The composite's brightness at galaxy time g (ms): 82.5 falling to 2.5 over 2000 ms.
float GalaxyBrightness(float g);
