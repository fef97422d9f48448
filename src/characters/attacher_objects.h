// A prop tied to an anchor by a visible thread (a balloon on its string, a
// kite): dragged like any prop with the thread stretching after it, it stays
// on a placement area it is dropped onto and springs back to its start from
// anywhere else, the floor included.
//
// Each time it is enabled it makes its thread from the template (an active
// copy, not parented to anything) and ties the thread's first point to the
// anchor as it is then; every frame the thread's last point follows
// `endingMovingPoint`. It keeps exactly one thread: the thread of an earlier
// enabling is destroyed when the attacher is disabled (the character shelf
// switches what stands on it off and on each time it closes and opens), and
// with the attacher itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "characters/thread_renderer.h"
#include "core/interactable.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace lantern {

class AttacherObjects : public Interactable {
  public:
    engine::Ref<engine::Transform> startingStaticPoint;
    engine::Ref<engine::Transform> endingMovingPoint;
    engine::Ref<engine::GameObject> ThreadTemplate;
    std::shared_ptr<const engine::Material> threadMaterial;
    engine::Color threadColor;
    float threadWidth = 0.05f;

    void InteractedWith() override;
    // Back to the start: sorting, parent, scale, rotation, and a 0.25 s glide
    // to the starting local position. Does nothing before the start was
    // recorded.
    void ResetAttacherObject();

    ThreadRenderer* thread() const { return threadUsing.get(); }

    // The enabled attachers on active objects under `root` (its own included),
    // found without walking the hierarchy: the shelf resets those inside it
    // every time it closes.
    static std::vector<AttacherObjects*> enabledUnder(const engine::Transform& root);
    static void resetClassWideState() { enabled_.clear(); }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void start() override;
    void update() override;
    void checkSetup(engine::SetupCheck& check) const override;

  private:
    void makeThread();
    void dropThread();

    // Ids of the attachers enabled now.
    static inline std::vector<std::uint64_t> enabled_;

    engine::Ref<ThreadRenderer> threadUsing;
    engine::Ref<engine::Transform> endPoint;
    engine::Vec3 initialPosition;
    bool started_ = false;
};

}  // namespace lantern
