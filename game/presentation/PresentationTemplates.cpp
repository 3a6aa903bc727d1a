#include "game/presentation/PresentationTemplates.h"

#include <string>

#include "engine/math/Rotation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/presentation/BotProgressGroupValueSetter.h"
#include "game/presentation/InGameLinearAbstractProgressBar.h"
#include "game/presentation/LevelProgressController.h"
#include "game/presentation/LevelText.h"
#include "game/presentation/MainPlayerProgressHandler.h"
#include "game/presentation/SimpleCameraFollower.h"
#include "game/presentation/SwipeTutorialHandController.h"
#include "game/presentation/UIController.h"
#include "game/presentation/UiElements.h"
#include "game/presentation/VibrationManager.h"
#include "game/presentation/WinAnimPlayer.h"

using Engine::Color;
using Engine::Image;
using Engine::RectTransform;
using Engine::Slider;
using Engine::Text;

namespace {

constexpr glm::vec2 ReferenceResolution{1080, 1920};
const glm::vec2 Centre{0.5f, 0.5f};
const glm::vec2 TopCentre{0.5f, 1.0f};
const glm::vec2 TopLeft{0.0f, 1.0f};
const glm::vec2 RightMiddle{1.0f, 0.5f};

const Color PanelShade{0, 0, 0, 0.55f};
const Color BarBack{0.1f, 0.1f, 0.15f, 0.6f};
const Color Light{1, 1, 1, 1};

using UiElements::Element;

using UiElements::Stretched;

Image& AddImage(SceneObject& object, Color color, bool takesPointer, const char* sprite = "") {
    Image& image = object.AddComponent<Image>();
    image.SetColor(color);
    image.SetRaycastTarget(takesPointer);
    image.SetSprite(sprite);
    return image;
}

Text& AddText(SceneObject& object, const char* text, int fontSize, Color color = Light) {
    Text& label = object.AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(Engine::TextAlignment::MiddleCenter);
    label.SetRaycastTarget(false);
    return label;
}

// A slider shown as a filled bar; it never takes the pointer.
Slider& AddBarSlider(Scene& scene, SceneObject& object, Color fill, Slider::Direction direction,
                     bool withBack, Image** fillImage = nullptr) {
    if (withBack) AddImage(object, BarBack, false);
    Slider& slider = object.AddComponent<Slider>();
    slider.SetInteractable(false);
    slider.SetDirection(direction);
    SceneObject& fillObject = Stretched(scene, "Fill", object);
    Image& image = AddImage(fillObject, fill, false);
    if (fillImage) *fillImage = &image;
    slider.SetFillRect(&RectTransform::Ensure(fillObject));
    slider.SetValueWithoutNotify(0);
    return slider;
}

LevelProgressController& RaceBar(Scene& scene, const std::string& name, SceneObject& parent, float y,
                                 Color fill) {
    SceneObject& object = Element(scene, name.c_str(), parent, TopCentre, {0, y}, {640, 22});
    LevelProgressController& bar = object.AddComponent<LevelProgressController>();
    bar._levelSlider = &AddBarSlider(scene, object, fill, Slider::Direction::LeftToRight, true);
    return bar;
}

// The two sliders, the lightning icon and the badge of the fever gauge (vertical, at the right edge).
OsprelGames::InGameLinearAbstractProgressBar& FeverGauge(Scene& scene, SceneObject& canvas) {
    SceneObject& object = Element(scene, "FeverBar", canvas, RightMiddle, {-90, 0}, {44, 620});
    auto& gauge = object.AddComponent<OsprelGames::InGameLinearAbstractProgressBar>();
    SceneObject& back = Stretched(scene, "BackSlider", object);
    gauge._backSlider = &AddBarSlider(scene, back, {1, 1, 1, 0.85f}, Slider::Direction::BottomToTop, true);
    SceneObject& front = Stretched(scene, "FrontSlider", object);
    Image* frontFill = nullptr;
    gauge._frontSlider =
        &AddBarSlider(scene, front, {1, 0.8f, 0.1f}, Slider::Direction::BottomToTop, false, &frontFill);
    gauge._frontSliderImage = frontFill;
    gauge._normalColor = {1, 0.8f, 0.1f};
    gauge._feverColor = {1, 0.25f, 0.1f};

    SceneObject& lightning = Element(scene, "Lightning", object, {0.5f, 1}, {0, 40}, {72, 72});
    gauge._lightning = &lightning.GetTransform();
    gauge._lightningSpriteDark =
        &AddImage(Stretched(scene, "Dark", lightning), {0.4f, 0.4f, 0.4f}, false, "lightning");
    gauge._lightningSpriteLight =
        &AddImage(Stretched(scene, "Lit", lightning), {1, 0.9f, 0.2f}, false, "lightning");
    SceneObject& badge = Element(scene, "FeverBadge", object, {0.5f, 1}, {0, 120}, {180, 70});
    gauge._feverSprite = &AddImage(badge, {1, 0.3f, 0.1f}, false, "fever_badge");
    AddText(Stretched(scene, "Label", badge), "FEVER", 40);
    // Shown by the first completed pull.
    gauge._hideAtStart = true;
    return gauge;
}

// A pop-up: a shade over the screen that takes the pointer, a title and one button.
SceneObject& Popup(Scene& scene, const char* name, SceneObject& canvas, const char* title,
                   const char* buttonName, const char* buttonText, Color buttonColor,
                   Engine::Button*& button) {
    SceneObject& panel = Stretched(scene, name, canvas);
    AddImage(panel, PanelShade, true);
    AddText(Element(scene, "Title", panel, Centre, {0, 260}, {900, 160}), title, 96);
    SceneObject& buttonObject = Element(scene, buttonName, panel, Centre, {0, -260}, {520, 170});
    AddImage(buttonObject, buttonColor, true, "button");
    button = &buttonObject.AddComponent<Engine::Button>();
    AddText(Stretched(scene, "Label", buttonObject), buttonText, 64);
    panel.SetActive(false);
    return panel;
}

}  // namespace

HudRefs BuildHud(Scene& scene, SceneObject* parent, const HudSettings& settings) {
    Engine::ConstructionScope batch(scene);
    HudRefs refs;

    SceneObject& canvasObject = scene.CreateObject("HUD", parent);
    refs.root = &canvasObject;
    RectTransform::Ensure(canvasObject);
    Engine::Canvas& canvas = canvasObject.AddComponent<Engine::Canvas>();
    canvas.SetScaleMode(Engine::Canvas::ScaleMode::ScaleWithScreenSize);
    canvas.SetReferenceResolution(ReferenceResolution);
    refs.vibration = &canvasObject.AddComponent<VibrationManager>();

    // "LEVEL" and the number on a dark pill, so they read over a bright sky or track.
    SceneObject& label = Element(scene, "LevelLabel", canvasObject, TopCentre, {0, -80}, {360, 100});
    AddImage(label, {0, 0, 0, 0.35f}, false, "button");
    AddText(Element(scene, "Caption", label, Centre, {-50, 0}, {220, 100}), "LEVEL", 48);
    LevelText& levelText = label.AddComponent<LevelText>();
    levelText._levelText = &AddText(Element(scene, "Number", label, Centre, {105, 0}, {130, 100}), "", 72);

    // The multi-racer panel under the level number: the player's bar first (the bot group skips it),
    // then the bots'.
    SceneObject& panel = Element(scene, "RacePanel", canvasObject, TopCentre, {0, -250}, {640, 200});
    refs.botProgress = &panel.AddComponent<BotProgressGroupValueSetter>();
    LevelProgressController& playerBar = RaceBar(scene, "PlayerBar", panel, 0, settings.playerBarColor);
    for (size_t i = 0; i < settings.botBarColors.size(); ++i) {
        RaceBar(scene, "BotBar" + std::to_string(i), panel, -34.0f * static_cast<float>(i + 1),
                settings.botBarColors[i]);
    }
    MainPlayerProgressHandler& playerProgress = panel.AddComponent<MainPlayerProgressHandler>();
    playerProgress._multiplayerProgressController = &playerBar;
    refs.playerProgress = &playerProgress;

    refs.feverBar = &FeverGauge(scene, canvasObject);

    SceneObject& toggleObject =
        Element(scene, "HapticToggle", canvasObject, TopLeft, {110, -110}, {130, 130});
    AddImage(toggleObject, {1, 1, 1, 0.9f}, true, "round_button");
    Engine::Toggle& toggle = toggleObject.AddComponent<Engine::Toggle>();
    refs.hapticToggle = &toggle;
    SceneObject& hapticOn = Stretched(scene, "HapticOn", toggleObject);
    AddImage(hapticOn, {0.2f, 0.2f, 0.2f}, false, "haptic_on");
    SceneObject& hapticOff = Stretched(scene, "HapticOff", toggleObject);
    AddImage(hapticOff, {0.2f, 0.2f, 0.2f}, false, "haptic_off");

    // The sound toggle sits under the haptics toggle, clear of the racer panel.
    SceneObject& soundObject = Element(scene, "SoundToggle", canvasObject, TopLeft, {110, -260}, {130, 130});
    AddImage(soundObject, {1, 1, 1, 0.9f}, true, "round_button");
    Engine::Toggle& soundToggle = soundObject.AddComponent<Engine::Toggle>();
    refs.soundToggle = &soundToggle;
    SceneObject& soundOn = Stretched(scene, "SoundOn", soundObject);
    AddImage(soundOn, {0.2f, 0.2f, 0.2f}, false, "sound_on");
    SceneObject& soundOff = Stretched(scene, "SoundOff", soundObject);
    AddImage(soundOff, {0.2f, 0.2f, 0.2f}, false, "sound_off");

    // Nothing on the tutorial takes the pointer: the first touch must reach the game.
    SceneObject& tutorial = Stretched(scene, "TutorialPanel", canvasObject);
    // A soft shadow under the caption keeps it readable on a light track.
    AddText(Element(scene, "CaptionShadow", tutorial, Centre, {5, -256}, {900, 120}), "TAP TO THROW", 72,
            {0, 0, 0, 0.35f});
    AddText(Element(scene, "Caption", tutorial, Centre, {0, -250}, {900, 120}), "TAP TO THROW", 72);
    SceneObject& hand = Element(scene, "Hand", tutorial, Centre, {0, -520}, {170, 170});
    AddImage(hand, Light, false, "hand");
    hand.AddComponent<SwipeTutorialHandController>();
    tutorial.SetActive(false);

    Engine::Button* nextButton = nullptr;
    Engine::Button* replayButton = nullptr;
    SceneObject& levelUp = Popup(scene, "LevelUpPanel", canvasObject, "LEVEL COMPLETE", "NextLevelButton",
                                 "NEXT", {0.25f, 0.75f, 0.3f}, nextButton);
    SceneObject& gameOver = Popup(scene, "GameOverPanel", canvasObject, "TRY AGAIN", "ReplayButton", "REPLAY",
                                  {0.95f, 0.55f, 0.15f}, replayButton);
    refs.nextLevelButton = nextButton;
    refs.replayButton = replayButton;

    UIController& ui = canvasObject.AddComponent<UIController>();
    ui._levelProgressController = &playerProgress;
    ui._levelText = &levelText;
    ui._levelUpPanel = &levelUp;
    ui._gameOverPanel = &gameOver;
    ui._tutorialPanel = &tutorial;
    ui._hapticBtn = &toggle;
    ui._hapticOn = &hapticOn;
    ui._hapticOff = &hapticOff;
    ui._soundBtn = &soundToggle;
    ui._soundOn = &soundOn;
    ui._soundOff = &soundOff;
    nextButton->OnClick.Subscribe(ui, [&ui] { ui.OnNextLevelBtnClick(); });
    replayButton->OnClick.Subscribe(ui, [&ui] { ui.OnReplayBtnClick(); });
    refs.ui = &ui;
    return refs;
}

CameraRefs BuildMainCamera(Scene& scene, SceneObject* parent, const CameraSettings& settings) {
    Engine::ConstructionScope batch(scene);
    CameraRefs refs;

    SceneObject& object = scene.CreateObject("Main Camera", parent);
    object.SetTag("MainCamera");
    object.GetTransform().SetPositionAndRotation(settings.position, Engine::Euler(settings.eulerAngles));
    refs.root = &object;
    Engine::Camera& camera = object.AddComponent<Engine::Camera>();
    camera.SetFieldOfView(settings.fieldOfView);
    refs.camera = &camera;

    // Only their local positions are read: they are the two framings' offsets.
    SceneObject& startOffset = scene.CreateObject("StartOffset", &object);
    startOffset.GetTransform().SetLocalPosition(settings.startOffset);
    SceneObject& endOffset = scene.CreateObject("EndOffset", &object);
    endOffset.GetTransform().SetLocalPosition(settings.endOffset);
    SceneObject& energyTarget = scene.CreateObject("EnergyCollectPoint", &object);
    energyTarget.GetTransform().SetLocalPosition(settings.energyCollectPoint);

    // The warp lines stream from far ahead of the camera towards it; the looks give their settings.
    SceneObject& warpObject = scene.CreateObject("WarpLines", &object);
    warpObject.GetTransform().SetLocalPosition({0, 0, 33});
    warpObject.GetTransform().SetLocalEulerAngles({0, 180, 0});
    Engine::ParticleEffect& warp = warpObject.AddComponent<Engine::ParticleEffect>();
    warpObject.SetActive(false);

    SceneObject& confettiObject = scene.CreateObject("WinConfetti", &object);
    confettiObject.GetTransform().SetLocalPosition({0, -1, 8});
    WinAnimPlayer& confetti = confettiObject.AddComponent<WinAnimPlayer>();
    const char* names[] = {"ConfettiLeft", "ConfettiCentre", "ConfettiRight"};
    for (int i = 0; i < 3; ++i) {
        SceneObject& burst = scene.CreateObject(names[i], &confettiObject);
        burst.GetTransform().SetLocalPosition({-3.0f + 3.0f * static_cast<float>(i), 0, 0});
        burst.GetTransform().SetLocalEulerAngles({-90, 0, 0});  // shoots up
        confetti._threeSources[static_cast<size_t>(i)] = &burst.AddComponent<Engine::ParticleEffect>();
    }
    refs.confetti = &confetti;

    SimpleCameraFollower& follower = object.AddComponent<SimpleCameraFollower>();
    follower._target = settings.target;
    follower._startOffset = &startOffset.GetTransform();
    follower._endOffset = &endOffset.GetTransform();
    follower._energyCollectTransform = &energyTarget.GetTransform();
    follower._warpParticle = &warp;
    follower._confettiParticle = &confetti;
    refs.follower = &follower;
    return refs;
}
