// Sine, cosine, arc tangent and hypotenuse that give the same bits on every machine.
//
// The C library picks its own sin, cos and atan2 by processor when the program starts: glibc on
// x86-64 runs an FMA build of them where the processor has FMA and another build where it has
// not, and the two differ in the last bit for about one argument in two thousand. A run re-played
// on another machine would then part from its record within seconds. These are built from
// additions, multiplications, divisions, floor and sqrt only, which IEEE 754 rounds exactly the
// same everywhere (with contraction into fused multiply-adds switched off, as the build does).
//
// Accuracy: within 4 units in the last place of the true value for the game's arguments (angles
// up to about a million radians; beyond that sin and cos lose bits but stay the same on every
// machine). Everything that changes game state uses these, never the std:: versions.
#pragma once

namespace vellicor::det {

double sin(double x);
double cos(double x);
// atan2(y, x) in [-pi, pi], with the C library's signs and special values.
double atan2(double y, double x);
// sqrt(x^2 + y^2) without overflow or underflow on the way.
double hypot(double x, double y);

}  // namespace vellicor::det
