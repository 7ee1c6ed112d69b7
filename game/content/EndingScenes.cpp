/*
 * Builds the three closing scenes in code, with BuilderFor choosing the builder by scene name.
 * Each builder sets up a camera with its fader and a canvas through the UiBuilder helpers, then
 * adds a conductor object whose component runs the scene and receives the parts through its
 * fields. Buttons and the end of the picture sequence call back into the conductor through an
 * engine::Ref that is tested on every call, so a callback whose target is gone does nothing.
 */
#include "game/content/EndingScenes.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/art/MenuPictures.h"
#include "game/art/SoundBank.h"
#include "game/content/UiBuilder.h"
#include "game/scenes/Ending.h"
#include "game/scenes/EndingTwo.h"
#include "game/scenes/LastLevelUI.h"
#include "game/scenes/PictureSequence.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using namespace UiBuilder;

// BuildEnding queues these in this order and hands them to Ending as keys, so changing the wording
// here changes the key as well.
const char* const EndingScenes::kDialogue[3] = {
    "You did it! Water runs through every sluice on the island again.",
    "The mills are turning and the fields are green. The whole town thanks you.",
    "Come back whenever you like. There is always another pipe to mend.",
};

namespace {

const Color kPanelColour(0.05f, 0.1f, 0.14f, 0.92f);
const Color kHeadingColour(0.55f, 0.85f, 0.95f, 1.0f);

std::shared_ptr<engine::Sprite> Picture(const char* name, Vec2 size) { return engine::Sprite::Create(name, name, size); }

// Adds a new source on every call, already holding the select sound and routed to the effects
// group.
engine::AudioSource* ClickSource(GameObject* go) {
    auto* source = go->AddComponent<engine::AudioSource>();
    source->clip = SoundBank::Current().select;
    source->outputGroup = "FX";
    return source;
}

// A credits panel: a translated heading and lines shown as written (names
// are not translated), or translated where they say more than a name.
GameObject* CreditsPanel(std::string name, GameObject* canvas, std::string heading, const std::vector<std::string>& lines,
                         bool translateLines = false) {
    GameObject* panel = Create(std::move(name), canvas);
    Stretch(panel);
    GameObject* title = LabelObject("Heading", panel, std::move(heading), 56, Vec2(1200, 90), Vec2(0, 150));
    title->GetComponent<engine::Text>()->color = kHeadingColour;
    // Lines are 60 high and step down by 64: the first is centred at 30, the second at -34,
    // leaving 4 between them. The heading spans 105 to 195, clear of the first line's top at 60.
    float y = 30;
    for (const std::string& line : lines) {
        LabelObject("Line", panel, line, 36, Vec2(1200, 60), Vec2(0, y), translateLines);
        y -= 64;
    }
    return panel;
}

}  // namespace

engine::SceneBuilder EndingScenes::BuilderFor(const std::string& sceneName) {
    if (sceneName == "Ending") return &EndingScenes::BuildEnding;
    if (sceneName == "Credits") return &EndingScenes::BuildCredits;
    if (sceneName == "EndingTwo") return &EndingScenes::BuildEndingTwo;
    // Any other name, including one in different case, gives an empty builder, so the caller must
    // test the result before calling it.
    return {};
}

void EndingScenes::BuildEnding() {
    // Needed before the Picture calls below, which ask for pictures by MenuPictures names.
    MenuPictures::Register();
    engine::Camera* camera = MainCamera();
    camera->backgroundColor = Color(0.45f, 0.68f, 0.86f, 1);
    AddFader(camera);
    EventSystem();

    // Far enough to see the keeper whole, then close for the talk.
    GameObject* camPosA = Create("CamPosA");
    // Both camera marks are bare objects that only carry a position. The keeper stands at the
    // origin, so the camera goes from 7 units away to 4.6, shifted to the right and down.
    camPosA->transform().SetPosition(Vec3(0, 0.2f, -7));
    GameObject* camPosB = Create("CamPosB");
    camPosB->transform().SetPosition(Vec3(1.0f, -0.9f, -4.6f));

    GameObject* ground = Create("Ground");
    // At z 0.5 the ground lies behind the keeper, who also has the higher sorting order set below.
    ground->transform().SetPosition(Vec3(0, -3.2f, 0.5f));
    ground->transform().SetLocalScale(Vec3(40, 4, 1));
    auto* grass = ground->AddComponent<engine::SpriteRenderer>();
    grass->color = Color(0.3f, 0.55f, 0.25f, 1);

    GameObject* keeper = Create("Uncle");
    auto* uncle = keeper->AddComponent<engine::SpriteRenderer>();
    // Both poses are made the same size, so exchanging one for the other does not change the
    // keeper's scale.
    auto standing = Picture(MenuPictures::kKeeperStanding, Vec2(3, 3));
    auto waving = Picture(MenuPictures::kKeeperWaving, Vec2(3, 3));
    uncle->sprite = standing;
    uncle->sortingOrder = 1;

    GameObject* canvas = UiCanvas("DialogueCanvas", 100);
    GameObject* box = Create("DialogueBox", canvas);
    Rect(box, Vec2(1180, 220), Vec2(0, -230));
    Panel(box, kPanelColour);
    GameObject* head = Create("TalkHead", box);
    Rect(head, Vec2(170, 170), Vec2(-480, 0));
    engine::Image* talkHead = Panel(head, Color::white());
    talkHead->preserveAspect = true;
    // Starts empty and without translation, because Ending writes the text itself. The three parts
    // share the 1180 wide box without touching: the head spans -565 to -395, the text -390 to 370,
    // and the Next button 385 to 555. Widening one means moving its neighbour.
    GameObject* line = LabelObject("TalkText", box, "", 34, Vec2(760, 190), Vec2(-10, 0), false);
    engine::Text* talkText = line->GetComponent<engine::Text>();
    talkText->alignment = engine::TextAnchor::MiddleLeft;
    // Hides the head, the text and the Next button along with the box, since they are its
    // children; Ending receives the box to show it.
    box->SetActive(false);

    // The component is made before the button because the button's callback has to hold a
    // reference to it.
    GameObject* conductor = Create("Ending");
    auto* ending = conductor->AddComponent<Ending>();
    engine::Ref<Ending> endingRef(ending);
    MakeButton("NextButton", box, "Next", Vec2(170, 70), Vec2(470, -55), [endingRef] {
        if (Ending* e = endingRef.get()) e->ButtonNext();
    });

    ending->uncle = uncle;
    ending->uncleSprite1 = standing;
    ending->uncleSprite2 = waving;
    ending->dialogueBox = box;
    ending->cammy = &camera->gameObject();
    ending->camPosA = camPosA;
    ending->camPosB = camPosB;
    ending->talkText = talkText;
    ending->talkHead = talkHead;
    ending->submitSound = ClickSource(conductor);
    // One portrait is shared by all the lines of the dialogue.
    auto portrait = Picture(MenuPictures::kKeeperPortrait, Vec2(128, 128));
    for (const char* key : kDialogue) ending->dialogue.push_back({key, portrait});
}

void EndingScenes::BuildCredits() {
    engine::Camera* camera = MainCamera();
    AddFader(camera);
    EventSystem();

    // The title and the credits panels all stretch over this same canvas and are all left active
    // here, so showing one at a time is up to LastLevelUI. A new panel therefore also needs a
    // field there, set at the end of this function.
    GameObject* canvas = UiCanvas("CreditsCanvas", 100);
    GameObject* title = Create("Title", canvas);
    Stretch(title);
    LabelObject("Name", title, "Sluice", 120, Vec2(1200, 160), Vec2(0, 40), false);
    LabelObject("Tagline", title, "A puzzle game about water and pipes", 36, Vec2(1200, 60), Vec2(0, -80));

    GameObject* credits1 = CreditsPanel("Credits1", canvas, "Made by", {"The Sluice team"}, true);
    // The line is a bare name, so it keeps the default of no translation.
    GameObject* tolvane = CreditsPanel("Tolvane", canvas, "Published by", {"Tolvane"});
    GameObject* qa = CreditsPanel("QA", canvas, "Tested by", {"The Sluice team"}, true);
    GameObject* credits2 = CreditsPanel("Credits2", canvas, "Made with",
                                        {"GLFW - zlib/libpng licence", "OpenAL Soft - GNU LGPL 2 or later"}, true);
    GameObject* credits3 = CreditsPanel("Credits3", canvas, "Made with",
                                        {"stb by Sean Barrett - public domain or MIT licence",
                                         "nlohmann-json by Niels Lohmann - MIT licence"},
                                        true);
    GameObject* credits4 = CreditsPanel("Credits4", canvas, "Fonts",
                                        {"DejaVu Sans - Bitstream Vera licence", "Droid Sans Fallback - Apache License 2.0"}, true);
    // The empty list leaves only the heading, which keeps the space below free for the two
    // buttons. They span -100 to -20 in height, where a second line, centred at -34, would run
    // into them.
    GameObject* credits5 = CreditsPanel("Credits5", canvas, "Thank you for playing!", {});

    GameObject* conductor = Create("LastLevelUI");
    // Added ahead of LastLevelUI, so the source is already on the object when that component
    // arrives. Its pointer is not kept; the component is given only the clip, through `submit`.
    ClickSource(conductor);
    auto* ui = conductor->AddComponent<LastLevelUI>();
    engine::Ref<LastLevelUI> uiRef(ui);
    // Each button is 260 wide and centred 160 from the middle, which leaves a gap of 60 between
    // them. Being children of the last panel, they appear and vanish with it.
    MakeButton("StartButton", credits5, "Play on", Vec2(260, 80), Vec2(-160, -60), [uiRef] {
        if (LastLevelUI* u = uiRef.get()) u->StartButton();
    });
    MakeButton("QuitButton", credits5, "Quit", Vec2(260, 80), Vec2(160, -60), [uiRef] {
        if (LastLevelUI* u = uiRef.get()) u->QuitButton();
    });

    ui->title = title;
    ui->credits1 = credits1;
    ui->credits2 = credits2;
    ui->credits3 = credits3;
    ui->credits4 = credits4;
    ui->credits5 = credits5;
    ui->tolvane = tolvane;
    ui->qa = qa;
    ui->submit = SoundBank::Current().select;
}

void EndingScenes::BuildEndingTwo() {
    MenuPictures::Register();
    engine::Camera* camera = MainCamera();
    camera->backgroundColor = Color(0.08f, 0.12f, 0.2f, 1);
    // No EventSystem follows, as in the other two scenes, because this one has no buttons.
    AddFader(camera);

    GameObject* canvas = UiCanvas("EndingCanvas", 100);
    std::vector<engine::Ref<GameObject>> pictures;
    const char* lines[] = {
        "Every puzzle is solved.",
        "From the hills to the sea, the island's water runs free.",
        "Thank you for playing!",
    };
    // Each text becomes a full-screen picture of its own, and the array's order is the order in
    // which PictureSequence receives them. The keeper spans -30 to 270 in height and the line -180
    // to -100, so they stay apart.
    for (const char* text : lines) {
        GameObject* picture = Create("Picture", canvas);
        Stretch(picture);
        GameObject* keeper = Create("Keeper", picture);
        Rect(keeper, Vec2(300, 300), Vec2(0, 120));
        Panel(keeper, Color::white(), Picture(MenuPictures::kKeeperWaving, Vec2(256, 256)))->preserveAspect = true;
        LabelObject("Line", picture, text, 44, Vec2(1200, 80), Vec2(0, -140));
        pictures.emplace_back(picture);
    }

    // Created after the pictures, so it is the last child of the canvas and lies over them. The
    // tint is white because the black comes from the sprite. It stays off until EndingTwo, which
    // is given the object, needs it.
    GameObject* blackness = Create("Blackness", canvas);
    Stretch(blackness);
    Panel(blackness, Color::white(), engine::Sprite::Create("Blackness", UiBuilder::kBlack));
    blackness->SetActive(false);

    GameObject* conductor = Create("EndingTwo");
    auto* ending = conductor->AddComponent<EndingTwo>();
    ending->blackness = blackness;
    auto* sequence = conductor->AddComponent<PictureSequence>();
    // The local list is empty after this move, so nothing below may use it.
    sequence->pictures = std::move(pictures);
    engine::Ref<EndingTwo> endingRef(ending);
    // This is the only link made here between the two components: when the last picture is done,
    // the sequence has EndingTwo finish the scene. Without it EndIt would not be called from the
    // sequence.
    sequence->onFinished.AddListener([endingRef] {
        if (EndingTwo* e = endingRef.get()) e->EndIt();
    });
}
