/*
 * Moves a hand after the pointer and animates its press. OnCreate settles the camera and
 * subscribes to the input controller's tap and release events. OnFrameTick does the following on
 * its own, while OnTap and OnRelease only tilt the view and scale the circle through the shared
 * Animate helper.
 */
#include "kit/presentation/VideoHandController.h"

#include "engine/core/Scene.h"
#include "engine/math/SmoothDamp.h"
#include "engine/tween/TweenSystem.h"

void VideoHandController::OnCreate() {
    if (!_camera) _camera = Engine::Camera::Main(GetScene());
    if (AbstractInputController* input = _abstractInputController.Get()) {
        // The event's position is ignored, because OnFrameTick reads the pointer itself.
        input->MouseTapEvent.Subscribe(*this, [this](const glm::vec3&) { OnTap(); });
        input->MouseReleaseEvent.Subscribe(*this, [this](const glm::vec3&) { OnRelease(); });
    }
}

void VideoHandController::OnFrameTick() {
    const Engine::Camera* camera = _camera.Get();
    // Without a camera the hand stays where it is; taps and releases still animate.
    if (!camera) return;
    Engine::Scene& scene = GetScene();
    // The third component is the depth in front of the camera at which the pointer is projected.
    const glm::vec3 goal = camera->ScreenToWorldPoint({scene.GetInput().PointerPosition(), _zDistance});
    Engine::Transform& transform = GetTransform();
    // _moveVelocity carries the damping's speed from one frame to the next, so it must persist
    // between calls; resetting it would make the glide stutter.
    transform.SetPosition(Engine::SmoothDamp(transform.GetPosition(), goal, _moveVelocity, _smoothTime,
                                             scene.GetTime().DeltaTime()));
}

namespace {

// Turns the hand and scales the circle, replacing what a quicker tap or release left running.
void Animate(Engine::TweenSystem& tweens, Engine::Transform* view, float angle, Engine::Transform* circle,
             float scale, float duration) {
    // The view and the circle are each optional, and each has its own tweens killed, so one works
    // without the other.
    if (view) {
        tweens.Kill(*view);
        tweens.LocalRotate(*view, {angle, 0, 0}, duration);
    }
    if (circle) {
        tweens.Kill(*circle);
        tweens.Scale(*circle, scale, duration);
    }
}

}  // namespace

void VideoHandController::OnTap() {
    Animate(GetScene().GetSystem<Engine::TweenSystem>(), _view.Get(), _tapAngle, _viewCircle.Get(),
            CircleScale, _tapAngleAnimationDuration);
}

// Uses the same duration as the tap, with angle and scale both going to 0.
void VideoHandController::OnRelease() {
    Animate(GetScene().GetSystem<Engine::TweenSystem>(), _view.Get(), 0, _viewCircle.Get(), 0,
            _tapAngleAnimationDuration);
}
