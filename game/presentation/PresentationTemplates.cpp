#include "game/presentation/PresentationTemplates.h"

#include <string>

#include "engine/math/Rotation.h"
#include "engine/render/TextRenderer.h"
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
#include "game/presentation/PauseController.h"
#include "game/presentation/RacePanelRows.h"
#include "game/presentation/RaceResultView.h"
#include "game/presentation/SimpleCameraFollower.h"
#include "game/presentation/SwipeTutorialHandController.h"
#include "game/presentation/UIController.h"
#include "game/presentation/UiElements.h"
#include "game/presentation/VibrationManager.h"
#include "game/presentation/WinAnimPlayer.h"
#include "game/presentation/WinTextController.h"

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
const glm::vec2 TopRight{1.0f, 1.0f};
const glm::vec2 RightMiddle{1.0f, 0.5f};

// The pop-ups: a light shade over the race, an opaque navy card, muted captions.
const Color PopupShade{0, 0, 0, 0.3f};
const Color PauseShade{0.02f, 0.03f, 0.08f, 0.72f};
const Color CardColor{0.1f, 0.12f, 0.24f, 1};
const Color CardMuted{0.72f, 0.76f, 0.9f, 1};
const Color Gold{1.0f, 0.8f, 0.2f, 1};
// The HUD's solid backings (the level pill, the racer panel) over the sky beside the track.
const Color Backing{0.08f, 0.1f, 0.2f, 0.85f};
constexpr float RaceBarWidth = 240;
constexpr float RaceRowHeight = 34;
constexpr float RacePanelPadding = 26;
constexpr const char* BoldFont = "DejaVuSans-Bold";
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
    SceneObject& object = Element(scene, name.c_str(), parent, TopCentre, {0, y}, {RaceBarWidth, 14});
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

Text& Bold(Text& text) {
    text.SetFont(BoldFont);
    return text;
}

// What a pop-up's card shows.
struct PopupLook {
    const char* name;
    const char* title;
    Color titleColor;
    Color placeColor;
    const char* buttonName;
    const char* buttonText;
    Color buttonColor;
};

// A pop-up: a light shade over the race that takes the pointer, and an opaque card with the title,
// the player's place, the level and one button. The race stays in view around the card, never
// behind its text.
SceneObject& Popup(Scene& scene, SceneObject& canvas, const PopupLook& look, Engine::Button*& button,
                   Text*& place, Text*& level) {
    SceneObject& panel = Stretched(scene, look.name, canvas);
    AddImage(panel, PopupShade, true);
    // In the lower half: the end framing shows the racers in the middle of the screen above it.
    SceneObject& card = Element(scene, "Card", panel, Centre, {0, -420}, {820, 700});
    AddImage(card, CardColor, true, "card");
    Bold(AddText(Element(scene, "Title", card, Centre, {0, 265}, {780, 110}), look.title, 72,
                 look.titleColor));
    AddText(Element(scene, "PlaceCaption", card, Centre, {0, 180}, {780, 60}), "YOUR PLACE", 36, CardMuted);
    place =
        &Bold(AddText(Element(scene, "Place", card, Centre, {0, 70}, {780, 180}), "", 160, look.placeColor));
    level = &AddText(Element(scene, "Level", card, Centre, {0, -50}, {780, 70}), "", 48, CardMuted);
    SceneObject& buttonObject = Element(scene, look.buttonName, card, Centre, {0, -210}, {480, 150});
    AddImage(buttonObject, look.buttonColor, true, "button");
    button = &buttonObject.AddComponent<Engine::Button>();
    Bold(AddText(Stretched(scene, "Label", buttonObject), look.buttonText, 64));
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

    // The top of the track, where the next walls come into view, stays clear: the level number and
    // the racer panel sit on solid backings in the top-right corner, over the sky beside the track.
    SceneObject& label = Element(scene, "LevelLabel", canvasObject, TopRight, {-175, -70}, {290, 92});
    AddImage(label, Backing, false, "panel");
    AddText(Element(scene, "Caption", label, Centre, {-45, 0}, {180, 92}), "LEVEL", 40);
    LevelText& levelText = label.AddComponent<LevelText>();
    levelText._levelText =
        &Bold(AddText(Element(scene, "Number", label, Centre, {90, 0}, {110, 92}), "", 60, Gold));

    // The multi-racer panel under the level number: the player's bar first (the bot group skips it),
    // then the bots', one row each; the rows of bots not in the level are hidden.
    SceneObject& panel = Element(scene, "RacePanel", canvasObject, TopRight, {-175, -128},
                                 {290, RacePanelPadding + RaceRowHeight * 5});
    RectTransform::Ensure(panel).SetPivot({0.5f, 1.0f});
    AddImage(panel, Backing, false, "panel");
    refs.botProgress = &panel.AddComponent<BotProgressGroupValueSetter>();
    const float firstRow = -RacePanelPadding * 0.5f - RaceRowHeight * 0.5f;
    LevelProgressController& playerBar =
        RaceBar(scene, "PlayerBar", panel, firstRow, settings.playerBarColor);
    auto& rows = panel.AddComponent<RacePanelRows>();
    refs.rows = &rows;
    rows._backing = RectTransform::Ensure(panel);
    rows._padding = RacePanelPadding;
    rows._rowHeight = RaceRowHeight;
    for (size_t i = 0; i < settings.botBarColors.size(); ++i) {
        LevelProgressController& bar =
            RaceBar(scene, "BotBar" + std::to_string(i), panel,
                    firstRow - RaceRowHeight * static_cast<float>(i + 1), settings.botBarColors[i]);
        rows._botRows.emplace_back(&bar.GetSceneObject());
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
    // Above the racers at the start line, not over them.
    Bold(AddText(Element(scene, "CaptionShadow", tutorial, Centre, {5, 144}, {900, 120}), "TAP TO THROW", 72,
                 {0, 0, 0, 0.35f}));
    Bold(AddText(Element(scene, "Caption", tutorial, Centre, {0, 150}, {900, 120}), "TAP TO THROW", 72));
    SceneObject& hand = Element(scene, "Hand", tutorial, Centre, {0, -520}, {170, 170});
    AddImage(hand, Light, false, "hand");
    hand.AddComponent<SwipeTutorialHandController>();
    tutorial.SetActive(false);

    Engine::Button* nextButton = nullptr;
    Engine::Button* replayButton = nullptr;
    auto& result = canvasObject.AddComponent<RaceResultView>();
    Text* place = nullptr;
    Text* level = nullptr;
    SceneObject& levelUp = Popup(
        scene, canvasObject,
        {"LevelUpPanel", "LEVEL COMPLETE", Gold, Gold, "NextLevelButton", "NEXT", Color{0.25f, 0.75f, 0.3f}},
        nextButton, place, level);
    result._placeTexts.emplace_back(place);
    result._levelTexts.emplace_back(level);
    SceneObject& gameOver = Popup(scene, canvasObject,
                                  {"GameOverPanel", "TRY AGAIN", Light, CardMuted, "ReplayButton", "REPLAY",
                                   Color{0.95f, 0.55f, 0.15f}},
                                  replayButton, place, level);
    result._placeTexts.emplace_back(place);
    result._levelTexts.emplace_back(level);
    refs.nextLevelButton = nextButton;
    refs.replayButton = replayButton;
    refs.result = &result;

    // Over everything else on the HUD: the race stopped behind a shade; any press resumes it.
    SceneObject& pause = Stretched(scene, "PausePanel", canvasObject);
    AddImage(pause, PauseShade, true);
    Bold(AddText(Element(scene, "Title", pause, Centre, {0, 80}, {900, 160}), "PAUSED", 120));
    AddText(Element(scene, "Hint", pause, Centre, {0, -70}, {900, 90}), "TAP TO RESUME", 56, CardMuted);
    auto& pauser = canvasObject.AddComponent<PauseController>();
    pauser._overlay = pause;
    refs.pause = &pauser;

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

    // The praise word floats high in the view, where the pop-up's card leaves the race in sight; the
    // controller's object pulses, the text under it sets the size.
    SceneObject& winTextObject = scene.CreateObject("WinText", &object);
    winTextObject.GetTransform().SetLocalPosition({0, 3.3f, 8});
    SceneObject& wordObject = scene.CreateObject("Word", &winTextObject);
    wordObject.GetTransform().SetLocalScale(glm::vec3(0.6f));
    auto& word = wordObject.AddComponent<Engine::TextRenderer>();
    word.SetColor(Gold);
    word.SetFontSize(96);
    word.SetEnabled(false);
    auto& winText = winTextObject.AddComponent<WinTextController>();
    winText._winText = word;
    winText._orderInLayer = 100;
    winText._winTexts = {"GREAT!", "AWESOME!", "PERFECT!", "AMAZING!", "SUPERB!"};
    refs.winText = &winText;

    SimpleCameraFollower& follower = object.AddComponent<SimpleCameraFollower>();
    follower._target = settings.target;
    follower._startOffset = &startOffset.GetTransform();
    follower._endOffset = &endOffset.GetTransform();
    follower._lookOffset = settings.endLookOffset;
    follower._energyCollectTransform = &energyTarget.GetTransform();
    follower._warpParticle = &warp;
    follower._confettiParticle = &confetti;
    refs.follower = &follower;
    return refs;
}
