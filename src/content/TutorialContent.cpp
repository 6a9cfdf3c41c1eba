/*
 * Turns the tutorial's JSON into a checked, shared content object and builds the lesson's scene
 * from it. Read takes the sections in dependency order: items before panels, creatures before the
 * checks that look them up by name. BuildTutorial then makes the templates, hidden panels, hints
 * and spawn points, and leaves a listener that runs a panel's event and places its items when the
 * panel shows. Names and indices checked while reading are used later without a second test. What
 * only the running game can tell, such as a base creature, a bot template or a HUD control, is
 * checked during the build and stops the program. The listener keeps a reference to the content,
 * so the content must outlive the tutorial.
 */
#include "content/TutorialContent.h"

#include <mutex>
#include <optional>
#include <set>

#include "content/CreatureContent.h"
#include "content/ForestMap.h"
#include "content/UiWidgets.h"
#include "match/UIManager.h"
#include "platform/engine/ContentPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/ui/Ui.h"
#include "platform/engine/ui/WidgetLookup.h"
#include "platform/net/NetworkClient.h"
#include "profile/Constants.h"
#include "quests/tutorial/BigfootTutorialHandler.h"
#include "quests/tutorial/GameplayTutorial.h"
#include "quests/tutorial/TutorialMoveDestination.h"
#include "quests/tutorial/TypingStart.h"

namespace pinehunt {

namespace {

using Json = JsonFields::json;
using JsonFields::FieldError;
using JsonFields::ObjectReader;

constexpr float kMaxPlace = 1000;
// The indices the lesson's set-ups use: ui entries up to 20, lesson objects up to 19.
constexpr size_t kUiEntries = 21;
constexpr size_t kLessonObjects = 20;
// Must match the name of the volume in the match scene: BuildTutorial finds it by this string and
// stops the program without it.
constexpr const char* kMoveTarget = "TutorialMoveTarget";

// Used in both directions: ReadPanel turns the file's word into a task, and TutorialTaskName turns
// a task back into the same word. A new task needs a row here, or the file cannot name it and its
// name comes out as "?".
const std::pair<const char*, TutorialTask> kTasks[] = {
    {"look", TutorialTask::look},         {"move", TutorialTask::move},
    {"run", TutorialTask::run},           {"jump", TutorialTask::jump},
    {"eat", TutorialTask::eat},           {"drink", TutorialTask::drink},
    {"hunt", TutorialTask::hunt},         {"walk", TutorialTask::walk},
    {"wait", TutorialTask::wait},         {"takeWeapon", TutorialTask::takeWeapon},
    {"trapMode", TutorialTask::trapMode}, {"placeTrap", TutorialTask::placeTrap},
    {"baitMode", TutorialTask::baitMode}, {"placeBait", TutorialTask::placeBait},
    {"power", TutorialTask::power},       {"read", TutorialTask::read}};

// TutorialPanelEvent::none has no row: a panel without an event leaves the field out and keeps the
// default.
const std::pair<const char*, TutorialPanelEvent> kEvents[] = {
    {"DamageMyPlayer", TutorialPanelEvent::DamageMyPlayer},
    {"UnEquipWeapon", TutorialPanelEvent::UnEquipWeapon},
    {"CloseLesson", TutorialPanelEvent::CloseLesson}};

// `items` is the number of lesson items already read, which bounds the entries of showItems. A
// hunt panel's creature is only required to be present here; whether it exists is checked at the
// end of Read, because the creatures come after the panels.
TutorialPanelContent ReadPanel(const Json& value, const std::string& path, size_t items) {
    ObjectReader f(value, path);
    TutorialPanelContent p;
    p.story = f.NonEmptyString("story");
    p.textTimer = f.Number("textTimer", 0, 10);
    p.task = f.OneOf("task", kTasks);
    if (p.task == TutorialTask::hunt) p.creature = f.NonEmptyString("creature");
    if (f.Has("event")) p.event = f.OneOf("event", kEvents);
    if (f.Has("showItems")) {
        const Json& shown = f.Array("showItems", 1);
        // Without any items the allowed range below would run from 0 to -1, which no entry can
        // meet, so this case gets a message of its own.
        if (items == 0) throw FieldError(f.Field("showItems"), "an entry of 'items'", "no items");
        for (size_t i = 0; i < shown.size(); ++i) {
            // With 3 items the entries 0 to 2 pass. The panel listener relies on this and indexes
            // the items without a test.
            p.showItems.push_back(JsonFields::ValueInt(shown[i], f.Item("showItems", i), 0,
                                                       static_cast<int32_t>(items) - 1));
        }
    }
    f.Finish();
    return p;
}

// Fills `c` section by section and throws FieldError at the first bad field, so after a throw `c`
// may be half filled and must be dropped.
void Read(const Json& value, TutorialContent& c) {
    ObjectReader root(value, "");
    if (root.Int("format", 1, 1000) != 1) throw FieldError("format", "1", "another format");

    const Json& items = root.Array("items");
    for (size_t i = 0; i < items.size(); ++i) {
        ObjectReader f(items[i], root.Item("items", i));
        TutorialItemContent item;
        item.templateName = f.NonEmptyString("template");
        // The height stays 0 here because the file gives only x and z; PlaceItem finds the ground
        // height when the item is placed.
        item.position =
            Vector3(f.Number("x", -kMaxPlace, kMaxPlace), 0, f.Number("z", -kMaxPlace, kMaxPlace));
        f.Finish();
        c.items.push_back(item);
    }

    const Json& panels = root.Array("panels", 1);
    for (size_t i = 0; i < panels.size(); ++i)
        c.panels.push_back(ReadPanel(panels[i], root.Item("panels", i), c.items.size()));
    c.closeLessonAfter = root.Number("closeLessonAfter", 0, 60);

    // The place range depends on the forest map, so the same file can be accepted with one map and
    // refused with another. With 4 animal places, `place` may be 0 to 3.
    const size_t places = ForestMap::Shared().tutorial().animalSpawns.size();
    const Json& creatures = root.Array("creatures");
    for (size_t i = 0; i < creatures.size(); ++i) {
        ObjectReader f(creatures[i], root.Item("creatures", i));
        TutorialCreatureContent creature;
        creature.templateName = f.NonEmptyString("template");
        creature.base = f.NonEmptyString("base");
        creature.deathStep = f.Int("deathStep", 1, 1000);
        creature.place = f.Int("place", 0, static_cast<int32_t>(places) - 1);
        f.Finish();
        c.creatures.push_back(creature);
    }

    c.lessonObjects = root.Strings("lessonObjects", false);
    // This size check has to come before the loop below, which indexes the names by fixed template
    // numbers.
    if (c.lessonObjects.size() < kLessonObjects) {
        throw FieldError("lessonObjects", fmt::format("at least {} names", kLessonObjects),
                         fmt::format("{}", c.lessonObjects.size()));
    }
    // The pig, wolf and bear entries must name lesson creatures, since LessonPlace follows each
    // name to a creature without testing for null.
    for (int entry : {GameplayTutorial::kPigTemplate, GameplayTutorial::kWolfTemplate,
                      GameplayTutorial::kBearTemplate}) {
        const std::string& name = c.lessonObjects[static_cast<size_t>(entry)];
        if (c.Creature(name) == nullptr) {
            throw FieldError(fmt::format("lessonObjects[{}]", entry),
                             "a template listed in 'creatures'", JsonFields::Describe(Json(name)));
        }
    }
    // Runs only now that both lists are complete. Other tasks are skipped, as their panels carry
    // no creature name.
    for (size_t i = 0; i < c.panels.size(); ++i) {
        if (c.panels[i].task == TutorialTask::hunt && c.Creature(c.panels[i].creature) == nullptr) {
            throw FieldError(fmt::format("panels[{}].creature", i),
                             "a template listed in 'creatures'",
                             JsonFields::Describe(Json(c.panels[i].creature)));
        }
    }

    c.hints = root.Strings("hints", false);
    c.ui = root.Strings("ui", false);
    // At least 21 names are needed so that the highest index in use, 20, exists. Whether the HUD
    // has an object of each name is found out in BuildTutorial.
    if (c.ui.size() < kUiEntries) {
        throw FieldError("ui", fmt::format("at least {} names", kUiEntries),
                         fmt::format("{}", c.ui.size()));
    }
    c.endingText = root.NonEmptyString("endingText");
    c.endingPanel = root.NonEmptyString("endingPanel");
    root.Finish();
}

std::filesystem::path DefaultPath() {
    return ContentPaths::DefaultRoot() / "data" / "tutorial.json";
}

// --- The scene ------------------------------------------------------------------------------

void RegisterLessonCreatures(Device& device, const TutorialContent& content) {
    const CreatureContent& creatures = *CreatureContent::Shared();
    for (const TutorialCreatureContent& lesson : content.creatures) {
        const CreatureTemplate* base = creatures.Find(lesson.base);
        if (base == nullptr) {
            Fatal(
                fmt::format("tutorial.json: creatures: '{}' is made from '{}', which "
                            "creatures.json does not have",
                            lesson.templateName, lesson.base));
        }
        // Works on a copy, so the ordinary creature of the same base keeps its own death events
        // and step.
        CreatureTemplate t = *base;
        t.templateName = lesson.templateName;
        // A lesson creature leaves no loot and comes back no more: its death is the step.
        t.deathEvents = {BigfootHandler::DeathEvent::OnDead};
        t.tutorialStep = lesson.deathStep;
        // The builder is stored and runs after this loop has ended, so it holds its own copy of
        // `t`; a reference would dangle.
        device.templates().Register(t.templateName, [t](World& world) -> GameObject& {
            GameObject& o = BuildCreature(world, t);
            o.AddComponent<BigfootTutorialHandler>();
            return o;
        });
    }
}

// Built hidden, for the lesson panels and the closing panel alike.
GameObject& Panel(World& world, GameObject& parent, const std::string& name) {
    GameObject& panel = UiWidgets::Widget(world, parent, name, false);
    panel.AddComponent<Image>().sprite = "ui_panel";
    return panel;
}

// Follows the name to its creature, the creature to its place number and that to a map position.
// The name must belong to a lesson creature, which Read has made sure of for the three entries
// used here.
Vector3 LessonPlace(const TutorialContent& content, const std::string& creature) {
    const TutorialCreatureContent* lesson = content.Creature(creature);
    const MapPlace& place =
        ForestMap::Shared().tutorial().animalSpawns.at(static_cast<size_t>(lesson->place));
    return place.position;
}

void PlaceItem(GameplayTutorial& tutorial, const TutorialItemContent& item) {
    NetworkClient& client = NetworkClient::Current();
    // The item is a room object, so one phone creates it for the room. If every phone did, each
    // item would appear once per player.
    if (!client.isMasterClient()) return;
    // A missing template costs the lesson one item and a warning, while the build's own checks
    // stop the program.
    if (!Device::current().templates().Has(item.templateName)) {
        Log::Warning("tutorial: no template '{}' for the lesson's item", item.templateName);
        return;
    }
    const Vector3 at = ForestMap::Shared().OnGround(item.position.x, item.position.z);
    // A failed creation leaves no entry, so tutorial.items holds just the objects that were really
    // made.
    if (GameObject* o = client.InstantiateRoomObject(item.templateName, at, Math::Identity()))
        tutorial.items.push_back(Ref<GameObject>(o));
}

void BindPanelEvents(GameplayTutorial& tutorial, const TutorialContent& content) {
    // Both captures are references: the tutorial owns the event, and the content must live as long
    // as the tutorial does. The content from Shared() lasts for the whole process.
    tutorial.panelShown.AddListener([&tutorial, &content](int panel) {
        // The panel number doubles as the index into content.panels, which works because
        // BuildTutorial adds the panels in file order. Numbers outside the list are ignored.
        if (panel < 0 || panel >= static_cast<int>(content.panels.size())) return;
        const TutorialPanelContent& p = content.panels[static_cast<size_t>(panel)];
        switch (p.event) {
            case TutorialPanelEvent::DamageMyPlayer:
                tutorial.DamageMyPlayer();
                break;
            case TutorialPanelEvent::UnEquipWeapon:
                tutorial.UnEquipWeapon();
                break;
            case TutorialPanelEvent::CloseLesson:
                tutorial.NextTutorial(content.closeLessonAfter, 0);
                break;
            case TutorialPanelEvent::none:
                break;
        }
        // Items are placed after the event has run, and each showing of the panel places them
        // again.
        for (int item : p.showItems)
            PlaceItem(tutorial, content.items[static_cast<size_t>(item)]);
    });
}

}  // namespace

// Returns the first creature with this template name, or null when there is none. The pointer
// leads into `creatures` and is good only while that list is unchanged.
const TutorialCreatureContent* TutorialContent::Creature(std::string_view templateName) const {
    for (const TutorialCreatureContent& c : creatures) {
        if (c.templateName == templateName) return &c;
    }
    return nullptr;
}

TutorialContentLoad ParseTutorialContent(std::string_view json, std::string_view source) {
    auto content = std::make_shared<TutorialContent>();
    // Read writes straight into `content`. On an error the half-filled object is dropped and only
    // the message goes out, so a caller never sees partial content.
    if (std::optional<std::string> error = JsonFields::ReadDocument(
            json, source, [&](const Json& root) { Read(root, *content); })) {
        return {nullptr, std::move(*error)};
    }
    return {std::move(content), ""};
}

const TutorialContent& TutorialContent::Shared() {
    // Process-wide immutable content, loaded once.
    static std::once_flag once;
    static std::shared_ptr<const TutorialContent> content;
    // Threads that arrive during the first load wait here until `content` is set.
    std::call_once(once, [] {
        const std::filesystem::path path = DefaultPath();
        const std::optional<std::string> text = ContentPaths::ReadText(path);
        if (!text) Fatal(ContentPaths::CannotRead(path));
        TutorialContentLoad load = ParseTutorialContent(*text, path.string());
        if (!load) Fatal(load.error);
        content = std::move(load.content);
    });
    return *content;
}

const char* TutorialTaskName(TutorialTask task) {
    for (const auto& [name, value] : kTasks) {
        if (value == task) return name;
    }
    return "?";
}

GameplayTutorial* BuildTutorial(World& world, UIManager& hud, const TutorialContent& content) {
    // Leaves before anything is registered or created, so callers must be ready for null and the
    // lesson creatures' templates are absent too.
    if (Constants::IsGameplayTutorialComplete()) return nullptr;
    BuildScope build(world);
    RegisterLessonCreatures(world.device(), content);
    GameObject& hudRoot = hud.gameObject();

    GameObject& root = world.Create(TutorialScene::kRoot);
    GameplayTutorial& tutorial = root.AddComponent<GameplayTutorial>();

    GameObject& panels = UiWidgets::Widget(world, hudRoot, TutorialScene::kPanels);
    for (size_t k = 0; k < content.panels.size(); ++k) {
        // Panel 2 is named "TutorialPanel2". The label starts with a single space; the story
        // itself goes to TypingStart.
        GameObject& panel = Panel(world, panels, TutorialScene::kPanel + std::to_string(k));
        Text& text = UiWidgets::Label(world, panel, "Text", " ");
        TypingStart& typing = text.gameObject().AddComponent<TypingStart>();
        typing.txt = Ref<Text>(text);
        typing.story = content.panels[k].story;
        typing.textTimer = content.panels[k].textTimer;
        tutorial.tutorial.push_back(Ref<GameObject>(panel));
    }
    tutorial.endingText =
        UiWidgets::Label(world, hudRoot, TutorialScene::kEndingText, content.endingText, 40, false)
            .gameObject();
    GameObject& ending = Panel(world, hudRoot, TutorialScene::kEndingPanel);
    UiWidgets::Label(world, ending, "Text", content.endingPanel);
    // The handler holds a reference to the HUD, under whose object the button stands.
    UiWidgets::CaptionedButton(world, ending, TutorialScene::kEndingButton, "CONTINUE", 24)
        .onClick.AddListener([&hud] { hud.GoToLobby(false); });
    tutorial.tutorialEndingPanel = ending;

    GameObject& lesson = world.Create("TutorialLesson");
    // Keeps the file's order, so entry i of tutorial.lessonObjects is the object named by entry i
    // of the file. The fixed template numbers depend on that.
    for (const std::string& name : content.lessonObjects) {
        GameObject& o = world.Create(name);
        o.transform().SetParent(&lesson.transform(), false);
        o.SetActive(false);
        tutorial.lessonObjects.push_back(Ref<GameObject>(o));
    }
    const std::string& bot = content.lessonObjects[GameplayTutorial::kBotTemplate];
    // Checked here and not in Read, because the templates belong to the device, which the parser
    // does not know.
    if (!world.device().templates().Has(bot)) {
        Fatal(
            fmt::format("tutorial.json: lessonObjects[{}]: '{}' is not a bot template of this game",
                        GameplayTutorial::kBotTemplate, bot));
    }
    tutorial.pigSpawnPoint =
        LessonPlace(content, content.lessonObjects[GameplayTutorial::kPigTemplate]);
    tutorial.wolfSpawnPoint =
        LessonPlace(content, content.lessonObjects[GameplayTutorial::kWolfTemplate]);
    tutorial.bearSpawnPoint =
        LessonPlace(content, content.lessonObjects[GameplayTutorial::kBearTemplate]);

    // The hints must exist before the `ui` loop, which searches the whole HUD and can then find
    // them by name like any other control.
    GameObject& hints = UiWidgets::Widget(world, hudRoot, "TutorialHints");
    for (const std::string& name : content.hints)
        UiWidgets::Widget(world, hints, name, false);
    // The controls are stored in file order, because the lesson's set-ups pick them by index.
    for (size_t k = 0; k < content.ui.size(); ++k) {
        GameObject* control = FindDescendant(hudRoot, content.ui[k]);
        if (control == nullptr) {
            Fatal(
                fmt::format("tutorial.json: ui[{}]: the HUD has no object '{}'", k, content.ui[k]));
        }
        tutorial.ui.push_back(Ref<GameObject>(control));
    }

    GameObject* target = world.Find(kMoveTarget);
    if (target == nullptr)
        Fatal(fmt::format("the match scene has no '{}' volume for the tutorial", kMoveTarget));
    target->AddComponent<TutorialMoveDestination>();

    BindPanelEvents(tutorial, content);
    return &tutorial;
}

}  // namespace pinehunt
