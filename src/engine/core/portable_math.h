#pragma once
// Transcendental functions computed by our own code, bit for bit the same on every
// machine, compiler and C library.
//
// C libraries round these differently in the last bit (and one C library may pick
// another variant on a processor with fused multiply-add), and a bit is enough to send
// a long simulation elsewhere: a guard turns a hair later, a bolt misses. So the game
// does not leave them to the C library. portable_math.cpp also defines the C library's
// own names (sinf, cosf, atan2f, powf, ...) with these, so every caller linked into the
// game gets them: our code through std::sin and the rest of <cmath>, glm, and the physics
// and navigation libraries.
//
// Everything is computed with IEEE double additions, multiplications, divisions and
// square roots alone, which every machine rounds alike. Double results are within two
// and a half units in the last place, except pow's, whose error grows with |y ln x| (about
// twice that many units; whole powers up to 64 are multiplied out, exact when the result
// is); the float ones are rounded once from those, so they are the correctly rounded value except
// when the exact value lies within about 2^-28 of a float's last bit from a rounding boundary.
namespace eng::pmath {

double sin(double x);
double cos(double x);
void sincos(double x, double* s, double* c);
double tan(double x);
double atan(double x);
double atan2(double y, double x);
double asin(double x);
double acos(double x);
double exp(double x);
double log(double x);
double pow(double x, double y);
double cbrt(double x);

float sinf(float x);
float cosf(float x);
void sincosf(float x, float* s, float* c);
float tanf(float x);
float atanf(float x);
float atan2f(float y, float x);
float asinf(float x);
float acosf(float x);
float expf(float x);
float logf(float x);
float powf(float x, float y);
float cbrtf(float x);
float hypotf(float x, float y);

}  // namespace eng::pmath
