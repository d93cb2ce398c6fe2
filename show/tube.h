// The spline tube: a closed curve of four harmonics, sampled at 200 points that writhe with
// time, swept with a 23-sided ring. All arithmetic is single precision, each sine, cosine,
// sum and product rounded to a float, so every platform draws the same vertices. The
// caller sets the transform, the program and the texture; nothing here touches GL state.
#pragma once

constexpr int tubePoints = 200;

struct TubeVector {
    float x, y, z;
};

// Written by BuildTubePath, read by DrawTube: points in model units (the curve times 40)
// and the unit tangents of the curve there.
extern TubeVector tubePath[tubePoints];
extern TubeVector tubeTangents[tubePoints];

// The curve at parameter s (period 2 pi) and time phase m, both in radians.
TubeVector TubeCurve(float s, float m);
// Fills tubePath and tubeTangents for `time` in milliseconds.
void BuildTubePath(double time);
// 200 triangle strips of 48 vertices around the current path; ring 199 joins the last
// point to the first. uStart offsets the texture's u; radius is in model units.
void DrawTube(double uStart, double radius);

// The offset of one ring vertex from its path point, at angle theta (radians) about T.
TubeVector RingOffset(const TubeVector& tangent, float theta, float radius);
// A horizontal unit vector perpendicular to v; zero when v is zero or vertical.
TubeVector PerpendicularTo(const TubeVector& v);
// Scales v to unit length; a zero vector stays zero.
void NormalizeInPlace(TubeVector& v);
