/*
 * Draws a boss portrait as a stack of coloured panels, taking the palette and shape choices from
 * one row of a table and the measurements from the requested size. Panels are added from back to
 * front, so the order of the calls in Build is part of the picture.
 */
#include "game/meta/boss_portrait.h"

#include <iterator>

#include "engine/core/object.h"
#include "game/services/ui_shapes.h"

namespace boss_portrait {
namespace {

// The hair colour is also used for the brows and the beard, so a row needs no separate colours for
// them.
struct Look {
  glm::vec4 backdrop, skin, hair, eyes;
  float hairHeight;  // share of the face's height the hair covers
  bool helmet;       // a squared helmet instead of rounded hair
  bool beard;
};

// Six faces that read apart at a glance even as small cards.
const Look kLooks[] = {
    {{0.45f, 0.12f, 0.12f, 1},
     {0.86f, 0.68f, 0.52f, 1},
     {0.12f, 0.1f, 0.1f, 1},
     {0.9f, 0.2f, 0.15f, 1},
     0.35f,
     false,
     true},
    {{0.15f, 0.3f, 0.55f, 1},
     {0.95f, 0.78f, 0.62f, 1},
     {0.55f, 0.2f, 0.1f, 1},
     {0.1f, 0.1f, 0.3f, 1},
     0.25f,
     false,
     true},
    {{0.3f, 0.12f, 0.4f, 1},
     {0.7f, 0.45f, 0.4f, 1},
     {0.85f, 0.85f, 0.9f, 1},
     {0.95f, 0.8f, 0.1f, 1},
     0.45f,
     false,
     false},
    {{0.12f, 0.38f, 0.3f, 1},
     {0.96f, 0.84f, 0.74f, 1},
     {0.08f, 0.08f, 0.12f, 1},
     {0.1f, 0.5f, 0.4f, 1},
     0.5f,
     false,
     false},
    {{0.55f, 0.38f, 0.12f, 1},
     {0.55f, 0.36f, 0.22f, 1},
     {0.2f, 0.55f, 0.2f, 1},
     {0.1f, 0.08f, 0.05f, 1},
     0.3f,
     true,
     false},
    {{0.25f, 0.25f, 0.3f, 1},
     {0.88f, 0.74f, 0.6f, 1},
     {0.4f, 0.42f, 0.45f, 1},
     {0.15f, 0.15f, 0.2f, 1},
     0.4f,
     true,
     true},
};

}  // namespace

// Taken from the table, so a new row is counted at once; it also changes which look an
// out-of-range index wraps to.
int Count() { return static_cast<int>(std::size(kLooks)); }

void Build(eng::World& w, eng::Object& parent, int index, glm::vec2 size) {
  const int n = Count();
  // The second modulo handles negative indices, since % keeps the sign in C++: with six looks, 7
  // gives 1 and -1 gives 5.
  const Look& look = kLooks[((index % n) + n) % n];
  const glm::vec2 mid = size * 0.5f;
  ui_shapes::Panel(w, parent, "Backdrop", mid, size, look.backdrop, size.x * 0.12f);
  // For a 100 by 100 portrait the face is 60 by 62, centred at (50, 46), a little below the middle
  // to leave room for the hair.
  const glm::vec2 face{size.x * 0.6f, size.y * 0.62f};
  const glm::vec2 faceAt{mid.x, mid.y - size.y * 0.04f};
  // Centred on the face's lower edge, so its upper half is covered by the face added next. The
  // skin is darkened but stays opaque.
  ui_shapes::Panel(w, parent, "Neck", {mid.x, faceAt.y - face.y * 0.5f},
                   {face.x * 0.4f, face.y * 0.3f}, look.skin * glm::vec4(0.85f, 0.85f, 0.85f, 1),
                   0);
  ui_shapes::Panel(w, parent, "Face", faceAt, face, look.skin, face.x * 0.45f);
  const float hairH = face.y * look.hairHeight;
  // The hair's top stays 6% of the face height above the face whatever hairHeight is; a larger
  // share only reaches further down. A helmet differs just in its smaller corner radius.
  ui_shapes::Panel(
      w, parent, "Hair", {faceAt.x, faceAt.y + face.y * 0.5f - hairH * 0.5f + face.y * 0.06f},
      {face.x * 1.08f, hairH}, look.hair, look.helmet ? face.x * 0.06f : face.x * 0.4f);
  const float eyeY = faceAt.y + face.y * 0.05f;
  for (float side : {-1.0f, 1.0f}) {
    // Both eye dimensions follow the face's width, so a taller portrait does not stretch the eyes.
    ui_shapes::Panel(w, parent, "Eye", {faceAt.x + side * face.x * 0.2f, eyeY},
                     {face.x * 0.16f, face.x * 0.12f}, look.eyes, face.x * 0.06f);
    ui_shapes::Panel(w, parent, "Brow", {faceAt.x + side * face.x * 0.2f, eyeY + face.y * 0.11f},
                     {face.x * 0.22f, face.y * 0.04f}, look.hair, 0);
  }
  if (look.beard) {
    ui_shapes::Panel(w, parent, "Beard", {faceAt.x, faceAt.y - face.y * 0.3f},
                     {face.x * 0.7f, face.y * 0.28f}, look.hair, face.x * 0.3f);
  }
  // Added after the beard because it lies inside the beard's area: the beard spans 0.16 to 0.44
  // face heights below the centre, the mouth sits at 0.22.
  ui_shapes::Panel(w, parent, "Mouth", {faceAt.x, faceAt.y - face.y * 0.22f},
                   {face.x * 0.3f, face.y * 0.05f}, {0.45f, 0.08f, 0.1f, 1}, face.y * 0.02f);
}

}  // namespace boss_portrait
