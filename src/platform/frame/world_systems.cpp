// A World's systems: made in the order they need each other, wired through
// the small interfaces that keep the parts from including each other (the UI
// answers input's pointer queries and adds its widgets to the draw list, the
// physics watches transforms, the render module tints what colour tracks
// animate), and given the headless stand-ins a desktop host replaces.
#include "platform/scene/world.h"

#include "platform/anim/animation.h"
#include "platform/anim/tween_manager.h"
#include "platform/app/app_services.h"
#include "platform/audio/audio.h"
#include "platform/backend/headless/fake_web_client.h"
#include "platform/backend/headless/recording_audio_backend.h"
#include "platform/backend/headless/recording_url_opener.h"
#include "platform/input/input.h"
#include "platform/io/scene_manager.h"
#include "platform/physics/physics2d.h"
#include "platform/render/render.h"
#include "platform/render/skinned_sprite_mesh.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_widgets.h"

namespace engine {

namespace {

// Colour tracks of animation clips tint whatever draws the animated object.
void tintDrawnParts(GameObject& o, Color c) {
    for (auto* r : o.getComponents<SpriteRenderer>())
        r->color = c;
    for (auto* m : o.getComponents<SkinnedSpriteMesh>())
        m->color = c;
    for (auto* i : o.getComponents<Image>())
        i->color = c;
}

// Scene loads check a scene in a world of its own before they touch this one.
void withScratchWorld(const std::function<void(World&)>& use) {
    World scratch;
    use(scratch);
}

}  // namespace

World::World() : store_(nextTag()), lifecycle_(store_, routines_) {
    input_ = std::make_unique<Input>();
    ui_ = std::make_unique<UiSystem>(*this);
    physics_ = std::make_unique<Physics2D>(*this);
    tweens_ = std::make_unique<TweenManager>(*this);
    animation_ = std::make_unique<AnimationSystem>(*this);
    audio_ = std::make_unique<AudioSystem>(*this);
    render_ = std::make_unique<RenderSystem>(*this);
    scenes_ = std::make_unique<SceneManager>(*this, withScratchWorld);
    app_ = std::make_unique<AppServices>(*this);

    input_->setUiQueries(ui_.get());
    render_->setUiDrawSource(ui_.get());
    transformWatcher_ = physics_.get();
    animation_->setColorApplier(tintDrawnParts);

    audio_->setBackend(std::make_unique<RecordingAudioBackend>());
    app_->setWebClient(std::make_unique<FakeWebClient>());
    app_->setUrlOpener(std::make_unique<RecordingUrlOpener>());
}

World::~World() {
    // Tear the scene down while every system still exists, so components can
    // unregister from them.
    for (auto* t : std::vector<Transform*>(store_.roots()))
        t->gameObject().persistent_ = false;
    clearScene();
    app_.reset();
    scenes_.reset();
    render_.reset();
    audio_.reset();
    animation_.reset();
    tweens_.reset();
    transformWatcher_ = nullptr;
    physics_.reset();
    ui_.reset();
    input_.reset();
}

}  // namespace engine
