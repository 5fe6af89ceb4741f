#include "menu/BookPick.h"

#include <cmath>
#include <iterator>

#include "battle/Bestiary.h"
#include "battle/unitAttack.h"
#include "battle/unitMove.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/msg/value.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/services/numbers.h"
#include "engine/ui/ui.h"
#include "level/LevelState.h"
#include "menu/MenuObjects.h"
#include "menu/StartMenu.h"

namespace {

engine::Engine& eng() { return engine::Engine::current(); }

// Where the picture frame stands, in world units from the camera: round the spots the table puts
// the models on. The menu's and the battle's cameras show different amounts of the world, so the
// frame is laid out from the camera, and the name above it and the stat rows below it follow.
constexpr float kFrameX = -1.75f, kFrameY = 0.35f, kFrameW = 2.7f, kFrameH = 2.3f;
constexpr float kRow = 34;  // canvas units from the frame to the name and the first stat row, and between rows
constexpr const char* kStatRows[][2] = {
    {"enemyAttText", "enemyAttNum"},         {"enemyHealthText", "enemyHealthNum"}, {"enemyDamageText", "enemyDamageNum"},
    {"enemyAgilityText", "enemyAgilityNum"}, {"enemySpeedText", "enemySpeedNum"},
};

constexpr const char* kTitles[][2] = {
    {"enemyAdvaTitle", "advantages"}, {"enemyWeakTitle", "weakness"}, {"enemyHealthText", "health"},
    {"enemyAttText", "attType"},      {"enemyDamageText", "damage"},  {"enemyAgilityText", "attSpeed"},
    {"enemySpeedText", "speed"},
};
constexpr const char* kAttackKeys[] = {"singleShort", "aoeShort", "singleLong", "doubleShort", "aoeLong", "notAtt"};

// The unit of a page model: the root, or for the two-level kinds (Ghost, Gargule) the child unit.
unitAttack& unitOf(engine::GameObject& model) {
  std::vector<unitAttack*> units = model.getComponentsInChildren<unitAttack>();
  if (units.empty()) throw engine::MissingReference("bestiary model \"" + model.name() + "\" has no unitAttack");
  return *units.front();
}

engine::Animator& animatorOf(engine::GameObject& model) { return unitOf(model).gameObject().require<engine::Animator>(); }

}  // namespace

const std::array<BookPick::KindRow, 44>& BookPick::kindRows() {
  static const std::array<KindRow, 44> rows = {{
      {"singleShort", -1.73f, 0.47f, 0},    {"singleShort", -2.0f, 0.38f, 0},     {"singleShort", -1.7f, 0.62f, 0},
      {"aoeShort", -1.7f, 0.16f, 0},        {"singleLong", -2.0f, 0.4f, 0},       {"singleShort", -1.7f, 0.43f, 0},
      {"aoeShort", -1.75f, -0.19f, 0.5f},   {"singleLong", -1.73f, 0.46f, 0},     {"singleShort", -1.6f, 0.36f, 0},
      {"notAtt", -1.5f, 0.4f, 0},           {"doubleShort", -1.66f, 0.38f, 0},    {"aoeShort", -1.33f, 0.33f, 0},
      {"aoeShort", -1.38f, 0.33f, 1.2f},    {"doubleShort", -1.8f, 0.0f, 0},      {"singleShort", -1.53f, 0.45f, 0},
      {"singleLong", -1.89f, 0.38f, 0},     {"singleShort", -1.8f, 0.47f, 0},     {"aoeShort", -1.76f, 0.24f, 0.8f},
      {"singleShort", -1.46f, 0.81f, 1.5f}, {"notAtt", -1.63f, 0.23f, 0.8f},      {"singleLong", -2.3f, 0.51f, 0},
      {"singleShort", -2.0f, 0.46f, 0},     {"singleShort", -1.65f, 0.38f, 0.8f}, {"singleShort", -1.87f, 0.02f, 0.8f},
      {"singleShort", -1.67f, 0.52f, 1.0f}, {"doubleShort", -1.79f, -0.17f, 0.6f}, {"singleShort", -1.74f, 0.46f, 0},
      {"singleLong", -1.82f, 0.32f, 0},     {"singleShort", -1.87f, 0.02f, 0.8f}, {"aoeShort", -1.88f, 0.3f, 0},
      {"notAtt", -1.33f, 0.68f, 1.5f},      {"singleShort", -1.68f, 0.08f, 0.5f}, {"doubleShort", -1.91f, 0.0f, 0.8f},
      {"aoeShort", -2.27f, 0.13f, 0.6f},    {"doubleShort", -1.86f, 0.14f, 0},    {"aoeShort", -2.43f, 0.22f, 0.8f},
      {"aoeShort", -1.88f, 0.18f, 0.7f},    {"aoeShort", -1.74f, 0.51f, 0},       {"singleShort", -1.86f, 0.12f, 0},
      {"aoeLong", -1.66f, 0.38f, 0},        {"aoeShort", -1.7f, 0.55f, 1.2f},     {"aoeShort", -1.31f, 0.05f, 0.7f},
      {"aoeLong", -1.7f, 0.57f, 1.3f},      {"singleShort", -1.52f, 0.18f, 0.7f},
  }};
  return rows;
}

int32_t BookPick::fontSize(const std::string& text, int32_t ratio) {
  const bool small = ratio == 1;
  if (text == "enemyAdvaTitle" || text == "enemyWeakTitle") return small ? 30 : 40;
  return small ? 20 : 30;  // "enemyDisc", "enemyAdvaText", "enemyWeakText"
}

void BookPick::enemyInfo(int32_t num, std::string name) {
  engine::GameObject& page = gameObject();
  engine::Ref<BookPick> self = ref<BookPick>();
  // First, so that a page whose filling stops half-way can still be closed.
  menu::childOf<engine::Button>(page, "enemyBookBack").addListener(self, [self] { self->returnBookList(); });

  if (LevelState::ShowStats == 2) {
    speedCount = engine::Time::scale();
    engine::Time::setScale(0);
    menu::childOf<engine::Image>(page, "enemyBookBack").setSprite(engine::loadSprite("UI/Book/BattleUI_book_exit"));
  } else {
    menu::childOf<engine::Button>(page, "enemyRamka").addListener(self, [self] { self->changeAnim(); });
  }

  for (const char* t : {"enemyDisc", "enemyAdvaTitle", "enemyAdvaText", "enemyWeakTitle", "enemyWeakText"}) {
    auto& text = menu::childOf<engine::Text>(page, t);
    // The size is the largest the text takes: a longer one shrinks to fit its box.
    text.fontSize = text.maxSize = fontSize(t, StartMenu::ratio);
  }

  for (const auto& [object, key] : kTitles) menu::childOf<engine::Text>(page, object).setText(menu::text(key));
  menu::childOf<engine::Text>(page, "enemyName").setText(menu::text(name));
  menu::childOf<engine::Text>(page, "enemyDisc").setText(menu::text(name + "Disc"));
  menu::childOf<engine::Text>(page, "enemyAdvaText").setText(menu::text(name + "Adva"));
  menu::childOf<engine::Text>(page, "enemyWeakText").setText(menu::text(name + "Weak"));

  engine::ObjectRef model = engine::create(eng().resources().loadTemplate("Animations/Bad/" + name + "/" + name));
  enemyObj = model;
  // A picture, not a unit: no lane, no walking, no registration, no count into the bestiary.
  for (unitMove* m : model->getComponentsInChildren<unitMove>()) m->setEnabled(false);
  model->setName("enemyObj");
  // Nor does it touch the battle under the page: the frame of the page's closing still steps physics.
  for (engine::Collider* c : model->getComponentsInChildren<engine::Collider>()) c->setEnabled(false);
  // It stands on the page, over every canvas.
  for (engine::SpriteBase* s : model->getComponentsInChildren<engine::SpriteBase>()) s->setSortingLayer("Overlay");

  const engine::Transform& camera = menu::need("Main Camera").transform();
  if (num >= 1 && num <= Bestiary::kCount) {
    const KindRow& row = kindRows()[std::size_t(num - 1)];
    menu::childOf<engine::Text>(page, "enemyAttNum").setText(menu::text(row.attack));
    if (num == 14) animatorOf(*model).setBool("Show", true);
    model->transform().setPosition({camera.position().x + row.x, row.y, 0});
    if (row.scale > 0) model->transform().setLocalScale({row.scale, row.scale, 0});
  }

  const unitStats& stats = unitOf(*model).Stats;
  menu::childOf<engine::Text>(page, "enemyHealthNum").setText(engine::toText(stats.health));
  menu::childOf<engine::Text>(page, "enemyDamageNum").setText(engine::toText(stats.power));
  menu::childOf<engine::Text>(page, "enemyAgilityNum").setText(stats.agility);
  menu::childOf<engine::Text>(page, "enemySpeedNum").setText(stats.speed);

  layOut(camera.gameObject().require<engine::Camera>());
}

void BookPick::layOut(const engine::Camera& camera) {
  engine::GameObject& page = gameObject();
  const engine::Canvas* canvas = eng().module<engine::UiSystem>()->canvasOf(page);
  if (!canvas || !(camera.unitsPerPixel() > 0)) return;
  // Canvas units per world unit; whole units, so the frame's ring meets its picture edge to edge.
  const float perUnit = 1.0f / (camera.unitsPerPixel() * canvas->scaleFactor());
  const float w = std::round(kFrameW * perUnit), h = std::round(kFrameH * perUnit);
  const float y = std::round((kFrameY - camera.transform().position().y) * perUnit);
  engine::Transform& frame = menu::childOf(page, "enemyRamka").transform();
  frame.setAnchoredPosition({std::round(kFrameX * perUnit), y});
  frame.setSizeDelta({w, h});
  auto moveTo = [&](const char* object, float top) {
    engine::Transform& t = menu::childOf(page, object).transform();
    t.setAnchoredPosition({t.anchoredPosition().x, top});
  };
  moveTo("enemyName", y + h / 2 + kRow);
  for (std::size_t i = 0; i < std::size(kStatRows); ++i)
    for (const char* object : kStatRows[i]) moveTo(object, y - h / 2 - kRow * float(i + 1));
}

void BookPick::changeAnim() {
  engine::GameObject& model = *enemyObj;
  engine::Animator& a = animatorOf(model);
  if (a.getBool("Move")) {
    a.setBool("Move", false);
    a.setBool(unitOf(model).gameObject().tag() == "Witch" ? "Blue" : "StartAttack", true);
  } else if (a.getBool("StartAttack")) {
    a.setBool("StartAttack", false);
    a.setBool("Death", true);
  } else if (a.getBool("Blue")) {
    a.setBool("Blue", false);
    a.setBool("Death", true);
  } else if (a.getBool("Death")) {
    a.setBool("Death", false);
    a.setBool("Victory", true);
  } else {
    a.setBool("Victory", false);
    a.setBool("Move", true);
  }
}

void BookPick::returnBookList() {
  if (LevelState::ShowStats == 1) {
    engine::create(eng().resources().loadTemplate("Prefabs/MainMenu/enemyBookList"), menu::need("Canvas").ref());
  } else {
    engine::Time::setScale(speedCount);
    menu::play("oggBookClose");
  }
  LevelState::ShowStats = 0;
  engine::destroy(enemyObj);
  engine::destroy(object());
}

static engine::AutoRegister reg("menu/BookPick", [](engine::Registry& r) {
  r.component<BookPick>("BookPick")
      .field("enemyObj", &BookPick::enemyObj)
      .field("speedCount", &BookPick::speedCount)
      .handlerFn("enemyInfo",
                 [](BookPick& p, const engine::Value& v) -> std::optional<engine::Routine> {
                   const auto& args = std::get<engine::ValueList>(v);
                   p.enemyInfo(std::get<int32_t>(engine::at(args, 0)), std::get<std::string>(engine::at(args, 1)));
                   return std::nullopt;
                 })
      .handler("changeAnim", &BookPick::changeAnim)
      .handler("returnBookList", &BookPick::returnBookList);
  // A page left open when its scene went away never set the mode back, and while it is set no
  // unit of any later battle would walk, strike or die.
  r.onSceneLoad([](const std::string&) { LevelState::ShowStats = 0; });
  r.needSprite("UI/Book/BattleUI_book_exit");
  for (const Bestiary::Kind& k : Bestiary::kinds()) {
    const std::string n = k.tag;
    r.needTemplate("Animations/Bad/" + n + "/" + n);
    r.needText(n).needText(n + "Disc").needText(n + "Adva").needText(n + "Weak");
  }
  for (const auto& [object, key] : kTitles) r.needText(key);
  for (const char* key : kAttackKeys) r.needText(key);
});
