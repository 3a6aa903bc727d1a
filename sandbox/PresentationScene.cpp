/*
 * Sets up a small show of the kit's presentation effects and puts them on keys. A helper for each
 * effect creates its objects and fills in the fields of the kit component that runs it;
 * BuildPresentationScene places them around the figure and the crate and hands the emoji, message,
 * border, wave and figure components to one PresentationKeys. That component polls the keyboard
 * each frame, starts the matching effect and names it in the status line. The video hand takes no
 * key: it is wired to the scene's input controller instead.
 */
#include "sandbox/PresentationScene.h"

#include <string>

#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kit/input/MouseInputController.h"
#include "kit/presentation/VideoHandController.h"
#include "sandbox/HumanoidFigure.h"

namespace Sandbox {

namespace {

using Engine::Color;

constexpr Color FigureColor{0.85f, 0.3f, 0.35f};
constexpr Color StageColor{0.62f, 0.52f, 0.7f};
constexpr Color CrateColor{0.8f, 0.55f, 0.3f};
constexpr Color BorderColor{0.95f, 0.1f, 0.1f};
constexpr Color WaveFrom{0.3f, 0.85f, 1.0f, 0.95f};
// The same colour as WaveFrom with no alpha, so the wave fades out without a change of hue.
constexpr Color WaveTo{0.3f, 0.85f, 1.0f, 0.0f};
constexpr Color MessageInk{0.15f, 0.15f, 0.22f};

const std::vector<std::string> Conversation = {"Hello there!", "Press K and I dance.", "Mind the border..."};

// Sorting orders are shared by the whole scene: the wave uses 5, bubble backgrounds 10, their
// contents 11, the touch circle 20 and the hand 21. New sprites have to fit into that sequence.
Engine::SpriteRenderer& WorldSprite(Engine::Scene& scene, const char* name, Engine::SceneObject& parent,
                                    const char* sprite, glm::vec2 size, int order) {
    Engine::SceneObject& object = scene.CreateObject(name, &parent);
    auto& renderer = object.AddComponent<Engine::SpriteRenderer>();
    renderer.SetSprite(sprite);
    renderer.SetSize(size);
    renderer.SetSortingOrder(order);
    return renderer;
}

// The emoji bubble, above the figure's head; the icon is a child of the background so it grows with it.
EmojiconTooltip& AddEmojiBubble(Engine::Scene& scene, const glm::vec3& at) {
    Engine::SceneObject& root = scene.CreateObject("Emoji bubble");
    root.GetTransform().SetPosition(at);
    Engine::SpriteRenderer& background = WorldSprite(scene, "Background", root, "bubble", {1.3f, 1.3f}, 10);
    Engine::SpriteRenderer& icon =
        WorldSprite(scene, "Icon", background.GetSceneObject(), "", {0.8f, 0.8f}, 11);
    // The camera looks from negative z, so the small negative offset puts the icon just in front
    // of its background.
    icon.GetTransform().SetLocalPosition({0, 0.06f, -0.01f});
    auto& tooltip = root.AddComponent<EmojiconTooltip>();
    tooltip._messageBg = background;
    tooltip._icon = icon;
    tooltip._showDuration = 0.25f;
    tooltip._idleDuration = 1.6f;
    tooltip._hideDuration = 0.35f;
    // Maps each reaction to the sprites it may show. These are the same ten reactions ReactionName
    // knows, so a new one needs an entry in both places.
    tooltip._emojiGroupContainer = {
        {EmojiconReactionType::Happy, {"emoji_happy"}},
        {EmojiconReactionType::Sad, {"emoji_sad"}},
        {EmojiconReactionType::Angry, {"emoji_angry"}},
        {EmojiconReactionType::Thinking, {"emoji_thinking"}},
        {EmojiconReactionType::Laughing, {"emoji_laughing"}},
        {EmojiconReactionType::Crying, {"emoji_crying"}},
        {EmojiconReactionType::Bored, {"emoji_bored"}},
        {EmojiconReactionType::Surprised, {"emoji_surprised"}},
        // The custom slots draw from several faces.
        {EmojiconReactionType::Custom1, {"emoji_happy", "emoji_laughing"}},
        {EmojiconReactionType::Custom2, {"emoji_surprised", "emoji_thinking", "emoji_bored"}},
    };
    return tooltip;
}

MessageTooltip& AddMessageBubble(Engine::Scene& scene, const glm::vec3& at) {
    Engine::SceneObject& root = scene.CreateObject("Message bubble");
    root.GetTransform().SetPosition(at);
    WorldSprite(scene, "Background", root, "bubble_wide", {2.3f, 1.15f}, 10);
    // The text hangs on the root, beside the background rather than under it, so scaling the
    // background alone would leave the text as it is.
    Engine::SceneObject& textObject = scene.CreateObject("Text", &root);
    textObject.GetTransform().SetLocalPosition({0, 0.08f, -0.01f});
    textObject.GetTransform().SetLocalScale(glm::vec3(0.21f));
    auto& text = textObject.AddComponent<Engine::TextRenderer>();
    text.SetColor(MessageInk);
    text.SetSortingOrder(11);
    auto& tooltip = root.AddComponent<MessageTooltip>();
    tooltip._messageText = text;
    tooltip._messageDurationPerCharacter = 0.05f;
    return tooltip;
}

// A screen-filling red frame on a canvas below the HUD's, so the title and help stay readable.
ScreenWrongActionFeedback& AddBorder(Engine::Scene& scene) {
    Engine::SceneObject& root = scene.CreateObject("Feedback canvas");
    Engine::RectTransform::Ensure(root);
    auto& canvas = root.AddComponent<Engine::Canvas>();
    canvas.SetReferenceResolution({1080, 1920});
    canvas.SetSortingOrder(-1);
    Engine::SceneObject& borderObject = scene.CreateObject("Border", &root);
    auto& rect = Engine::RectTransform::Ensure(borderObject);
    // Anchored to opposite corners with no extra size, the frame matches its canvas at any
    // resolution or aspect.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    auto& image = borderObject.AddComponent<Engine::Image>();
    image.SetSprite("wrong_border");
    image.SetColor(BorderColor);
    // The image covers the whole screen; as a raycast target it would catch pointer presses meant
    // for what lies beneath.
    image.SetRaycastTarget(false);
    auto& feedback = root.AddComponent<ScreenWrongActionFeedback>();
    feedback._border = image;
    feedback._borderMaxAlpha = 0.9f;
    return feedback;
}

// The wave lies flat on the ground under its target: the target's box is 0.9 m tall with its centre
// at 0.45 m, so the sprite sits 0.4 m below the effect's origin (0.44 m once grown by 1.1).
SpriteWaveEffect& AddWave(Engine::Scene& scene, Engine::Renderer& target) {
    Engine::SceneObject& root = scene.CreateObject("Wave");
    Engine::SpriteRenderer& sprite = WorldSprite(scene, "Sprite", root, "wave", {1, 1}, 5);
    // Above the crate, whose centre is at 0.45 m, this puts the sprite 0.05 m over the ground, and
    // 0.01 m when grown by 1.1. A larger offset would sink it into the floor at full size.
    sprite.GetTransform().SetLocalPosition({0, -0.4f, 0});
    sprite.GetTransform().SetLocalRotation(Engine::Euler(90, 0, 0));
    // Starts at the transparent end of the fade, so no wave is seen before the first V.
    sprite.SetColor(WaveTo);
    Engine::SceneObject& mask = scene.CreateObject("Mask", &root);
    // Same offset and tilt as the sprite, so that both lie in one plane; change them together.
    mask.GetTransform().SetLocalPosition({0, -0.4f, 0});
    mask.GetTransform().SetLocalRotation(Engine::Euler(90, 0, 0));
    auto& wave = root.AddComponent<SpriteWaveEffect>();
    wave._target = target;
    wave._spriteRenderer = sprite;
    wave._sprite = sprite.GetTransform();
    wave._mask = mask.GetTransform();
    wave._fromColor = WaveFrom;
    wave._toColor = WaveTo;
    wave._duration = 1.2f;
    return wave;
}

// The hand of promotional videos: its fingertip at the pointer, a touch circle under it.
void AddVideoHand(Engine::Scene& scene, MouseInputController& input) {
    Engine::SceneObject& root = scene.CreateObject("Video hand");
    Engine::SceneObject& circleObject = scene.CreateObject("Circle", &root);
    // No size at first, so the circle stays unseen until the controller scales it up.
    circleObject.GetTransform().SetLocalScale({0, 0, 0});
    auto& circle = circleObject.AddComponent<Engine::SpriteRenderer>();
    circle.SetSprite("Circle");
    circle.SetSize({8, 8});  // 0.46 m across at its pressed scale
    circle.SetColor({1, 1, 1, 0.55f});
    circle.SetSortingOrder(20);
    // The hand sits under a view of its own, with the circle beside it, so the controller can move
    // or scale either one without the other.
    Engine::SceneObject& view = scene.CreateObject("View", &root);
    // The sprite is shifted so that the fingertip, not the image's centre, lands on the view's
    // origin: the tip is 0.3 m above the centre, 0.05 m under the top edge of a 0.7 m image, and
    // 0.03 m to its left.
    Engine::SpriteRenderer& hand = WorldSprite(scene, "Hand", view, "hand", {0.7f, 0.7f}, 21);
    // The index finger's tip is near the top of the image, a little left of its middle.
    hand.GetTransform().SetLocalPosition({0.03f, -0.3f, -0.01f});
    auto& controller = root.AddComponent<VideoHandController>();
    controller._abstractInputController = input;
    controller._view = view.GetTransform();
    controller._viewCircle = circleObject.GetTransform();
}

}  // namespace

// The switch has no default, which lets a compiler warn when a new reaction lacks a name; a value
// outside the enumeration falls through to "?". The views point at literals, so they stay valid
// for the whole run.
std::string_view ReactionName(EmojiconReactionType type) {
    switch (type) {
        case EmojiconReactionType::Happy:
            return "Happy";
        case EmojiconReactionType::Sad:
            return "Sad";
        case EmojiconReactionType::Angry:
            return "Angry";
        case EmojiconReactionType::Thinking:
            return "Thinking";
        case EmojiconReactionType::Laughing:
            return "Laughing";
        case EmojiconReactionType::Crying:
            return "Crying";
        case EmojiconReactionType::Bored:
            return "Bored";
        case EmojiconReactionType::Surprised:
            return "Surprised";
        case EmojiconReactionType::Custom1:
            return "Custom1";
        case EmojiconReactionType::Custom2:
            return "Custom2";
    }
    return "?";
}

void PresentationKeys::Say(std::string_view what) {
    // Does nothing without a status line, so callers need no test of their own.
    if (Engine::Text* status = _status.Get()) status->SetText(what);
}

void PresentationKeys::OnFrameTick() {
    const Engine::Input& input = GetScene().GetInput();
    using Engine::Key;
    if (input.GetKeyDown(Key::E) && _emoji) {
        // Read once, before the index moves on, so that the bubble and the status line name the
        // same reaction.
        const EmojiconReactionType type = NextReaction();
        _emoji->Show(type);
        // Wraps from the last reaction to the first. The index moves only when a bubble was shown,
        // so no reaction is skipped.
        _nextReaction = (_nextReaction + 1) % ReactionOrder.size();
        // The name is copied into a string because a string and a string_view do not join with +
        // before C++26.
        Say("Emoji: " + std::string(ReactionName(type)));
    }
    if (input.GetKeyDown(Key::M) && _message) {
        _message->ShowMessageSequence(Conversation);
        Say("Messages");
    }
    // One border action per frame: if several keys go down together, B comes before N and N before
    // H.
    if (_border) {
        if (input.GetKeyDown(Key::B)) {
            _border->ShowAndHide();
            Say("Border: in and out");
        } else if (input.GetKeyDown(Key::N)) {
            _border->Show();
            Say("Border: shown");
        } else if (input.GetKeyDown(Key::H)) {
            _border->Hide();
            Say("Border: hidden");
        }
    }
    if (input.GetKeyDown(Key::V) && _wave) {
        _wave->Show();
        Say("Wave");
    }
    // Likewise K comes before J and J before I, so the figure never gets two orders in one frame.
    if (_figure) {
        if (input.GetKeyDown(Key::K)) {
            _figure->PlayDancing();
            Say("Dancing");
        } else if (input.GetKeyDown(Key::J)) {
            _figure->PlayDeath();
            Say("Death");
        } else if (input.GetKeyDown(Key::I)) {
            _figure->PlayIdle();
            Say("Standing");
        }
    }
}

SceneRefs BuildPresentationScene(Engine::Scene& scene) {
    Engine::ConstructionScope batch(scene);
    // The scene table must have an entry called "presentation", since the result is used without a
    // test.
    const SceneEntry& entry = *FindScene("presentation");
    SceneRefs refs;
    refs.arena = BuildArena(scene, entry.title, entry.help);

    // The stage is 0.2 m high and centred at 0.1, so its top is at 0.2, the height given for the
    // figure's feet. The yaw of 180 turns the figure to the camera at negative z.
    AddBlock(scene, "Stage", {0, 0.1f, 2.3f}, {3.6f, 0.2f, 2.4f}, StageColor);
    HumanoidAnimationController& figure = AddHumanoidFigure(scene, {0, 0.2f, 2}, 180, FigureColor);
    refs.player = figure.GetTransform();
    // AddWave's offsets are worked out for this height of 0.9 m; a crate of another size needs new
    // ones.
    Engine::SceneObject& crate = AddBlock(scene, "Crate", {-1.2f, 0.45f, -1.2f}, {2, 0.9f, 1}, CrateColor);

    Engine::SceneObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    const glm::vec3 cameraAt{0, 4.6f, -8.5f};
    cameraObject.GetTransform().SetPositionAndRotation(
        cameraAt, Engine::LookRotation(glm::vec3(0, 1.9f, 1) - cameraAt, Engine::Up()));
    cameraObject.AddComponent<Engine::Camera>().SetFieldOfView(60);

    auto& input = scene.CreateObject("Input").AddComponent<MouseInputController>();
    input.IsInputEnabled = true;

    auto& keys = scene.CreateObject("Presentation keys").AddComponent<PresentationKeys>();
    // The head's top is at about 2.31 m with the stage. The emoji bubble, 1.3 m high and centred
    // at 3.0, starts at 2.35, just above it. Sideways it ends at x = -0.2 and the message bubble
    // begins at 0.1, so the two can show at once.
    keys._emoji = AddEmojiBubble(scene, {-0.85f, 3.0f, 2});
    keys._message = AddMessageBubble(scene, {1.25f, 3.45f, 2});
    keys._border = AddBorder(scene);
    keys._wave = AddWave(scene, *crate.GetComponent<Engine::MeshRenderer>());
    keys._figure = figure;
    AddVideoHand(scene, input);

    Engine::Text& status = AddStatusLine(scene, refs.arena);
    // The index moves on in OnFrameTick, after a reaction is shown, so this announces the very one
    // the first E will bring.
    status.SetText("Emoji: " + std::string(ReactionName(keys.NextReaction())) + " next");
    keys._status = status;
    return refs;
}

}  // namespace Sandbox
