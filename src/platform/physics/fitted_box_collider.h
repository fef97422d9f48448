// A box collider that fits what its object draws, as one added at run time
// should: the sprite renderer's drawn rectangle (size and pivot, mirrored with
// flipX) in the object's own space, so it turns and scales with the object.
// An object without a sprite to measure gets the default 1 x 1 box.
#pragma once

namespace engine {

class BoxCollider2D;
class GameObject;

BoxCollider2D& addBoxColliderFittedToSprite(GameObject& object);
// Refits an existing box to the sprite shown now.
void fitBoxColliderToSprite(BoxCollider2D& box);

}  // namespace engine
