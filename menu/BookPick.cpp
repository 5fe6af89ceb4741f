#include "menu/BookPick.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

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
#include "menu/MenuObjects.h"
#include "menu/StartMenu.h"
#include "progress/LevelState.h"

namespace {

engine::Engine& eng() { return engine::Engine::current(); }

// What the model keeps clear of the picture frame's edges, in the page's units (those of its
// 720-high canvas, the same on every screen).
constexpr float kFrameMargin = 12;
// Parts of a unit that belong to the battle, not to its picture: the health bar with the status
// icons over it, and a caster's aura.
constexpr const char* kBattleParts[] = {"Health", "glow"};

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

engine::Animator& animatorOf(engine::GameObject& model) {
  return unitOf(model).gameObject().require<engine::Animator>();
}

// A box in the world; empty until a point is added.
struct Box {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  bool empty() const { return !(x0 < x1 && y0 < y1); }
  void add(engine::Vec2 p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  void add(const Box& b) {
    if (b.empty()) return;
    add(engine::Vec2{b.x0, b.y0});
    add(engine::Vec2{b.x1, b.y1});
  }
};

// Where the model's pictures are drawn as it stands now.
Box drawnBox(engine::GameObject& model) {
  Box box;
  engine::Vec2 corners[4];
  for (engine::SpriteBase* s : model.getComponentsInChildren<engine::SpriteBase>())
    if (s->enabled() && engine::worldCorners(*s, corners))
      for (engine::Vec2 c : corners) box.add(c);
  return box;
}

// Where they are drawn over every pose the model's animations take it to: each state's clip is
// written at its keys and half-way between them, and the template's pose written back after it.
Box posedBox(engine::GameObject& model) {
  engine::GameObject& unit = unitOf(model).gameObject();
  Box box = drawnBox(model);
  const engine::AnimatorController* controller = unit.require<engine::Animator>().controller().tryGet();
  if (!controller) return box;
  struct Pose {
    engine::ObjectRef part;
    engine::Vec3 position, scale;
  };
  std::vector<Pose> resting;  // the template's own pose of each part a clip moves
  for (const engine::AnimatorState& state : controller->states) {
    const engine::AnimationClip* clip = state.clip.tryGet();
    if (!clip) continue;
    std::vector<float> keys{0, clip->length};
    for (const engine::AnimTrack& track : clip->tracks)
      for (const engine::AnimKey& k : track.keys) keys.push_back(k.t);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<float> times = keys;
    for (std::size_t i = 1; i < keys.size(); ++i) times.push_back((keys[i - 1] + keys[i]) * 0.5f);
    for (float t : times) {
      for (const engine::AnimTrack& track : clip->tracks) {
        const bool position = track.property == engine::AnimProperty::position;
        if (!position && track.property != engine::AnimProperty::scale) continue;
        engine::ObjectRef part = unit.transform().find(track.object);
        if (!part) continue;
        engine::Transform& tr = part->transform();
        if (std::none_of(resting.begin(), resting.end(), [&](const Pose& p) { return p.part == part; }))
          resting.push_back({part, tr.localPosition(), tr.localScale()});
        float v[4];
        track.sample(t, v);
        const engine::Vec3 now = position ? tr.localPosition() : tr.localScale();
        const engine::Vec3 next{v[0], v[1], track.dims >= 3 ? v[2] : now.z};
        if (position) tr.setLocalPosition(next);
        else tr.setLocalScale(next);
      }
      box.add(drawnBox(model));
    }
    for (const Pose& p : resting) {
      p.part->transform().setLocalPosition(p.position);
      p.part->transform().setLocalScale(p.scale);
    }
  }
  return box;
}

}  // namespace

const std::array<const char*, 44>& BookPick::attackKeys() {
  static const std::array<const char*, 44> keys = {
      "singleShort", "singleShort", "singleShort", "aoeShort",     // 1..4
      "singleLong",  "singleShort", "aoeShort",    "singleLong",   // 5..8
      "singleShort", "notAtt",      "doubleShort", "aoeShort",     // 9..12
      "aoeShort",    "doubleShort", "singleShort", "singleLong",   // 13..16
      "singleShort", "aoeShort",    "singleShort", "notAtt",       // 17..20
      "singleLong",  "singleShort", "singleShort", "singleShort",  // 21..24
      "singleShort", "doubleShort", "singleShort", "singleLong",   // 25..28
      "singleShort", "aoeShort",    "notAtt",      "singleShort",  // 29..32
      "doubleShort", "aoeShort",    "doubleShort", "aoeShort",     // 33..36
      "aoeShort",    "aoeShort",    "singleShort", "aoeLong",      // 37..40
      "aoeShort",    "aoeShort",    "aoeLong",     "singleShort",  // 41..44
  };
  return keys;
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

  for (const char* part : kBattleParts)
    if (engine::ObjectRef o = unitOf(*model).transform().find(part)) o->setActive(false);

  if (num >= 1 && num <= Bestiary::kCount) {
    menu::childOf<engine::Text>(page, "enemyAttNum").setText(menu::text(attackKeys()[std::size_t(num - 1)]));
    if (num == 14) animatorOf(*model).setBool("Show", true);
    placeModel();
  }

  const unitStats& stats = unitOf(*model).Stats;
  menu::childOf<engine::Text>(page, "enemyHealthNum").setText(engine::toText(stats.health));
  menu::childOf<engine::Text>(page, "enemyDamageNum").setText(engine::toText(stats.power));
  menu::childOf<engine::Text>(page, "enemyAgilityNum").setText(stats.agility);
  menu::childOf<engine::Text>(page, "enemySpeedNum").setText(stats.speed);
}

std::optional<BookPick::View> BookPick::view() const {
  const engine::GameObject& page = gameObject();
  const auto* ui = eng().module<engine::UiSystem>();
  const engine::Canvas* canvas = ui ? ui->canvasOf(page) : nullptr;
  const std::optional<engine::ScreenRect> rect = ui ? ui->screenRect(page) : std::nullopt;
  engine::ObjectRef cameraObject = engine::find("Main Camera");
  const engine::Camera* camera = cameraObject ? cameraObject->getComponent<engine::Camera>() : nullptr;
  if (!canvas || !rect || !camera || !(camera->unitsPerPixel() > 0)) return std::nullopt;
  return View{camera, rect->center(), canvas->scaleFactor()};
}

engine::Vec3 BookPick::View::toWorld(engine::Vec2 spot) const {
  return camera->screenToWorld({centre.x + spot.x * pixels, centre.y - spot.y * pixels});
}

void BookPick::placeModel() {
  const std::optional<View> v = view();
  const std::optional<engine::ScreenRect> frame =
      eng().module<engine::UiSystem>()->screenRect(menu::childOf(gameObject(), "enemyRamka"));
  if (!v || !frame) return;  // off any canvas or camera: the model keeps its template's place
  engine::Transform& t = enemyObj->transform();
  const engine::Vec3 middle = v->camera->screenToWorld(frame->center());

  // Measured in the frame at its template's size, then grown or shrunk about its own place until
  // its widest poses fill the frame, and moved so that their middle is the frame's.
  t.setPosition(middle);
  const Box box = posedBox(*enemyObj);
  if (box.empty()) return;
  const float margin = 2 * kFrameMargin * v->pixels, upp = v->camera->unitsPerPixel();
  const float fit =
      std::min((frame->w - margin) * upp / (box.x1 - box.x0), (frame->h - margin) * upp / (box.y1 - box.y0));
  const engine::Vec3 scale = t.localScale();
  t.setLocalScale({scale.x * fit, scale.y * fit, scale.z});
  const engine::Vec2 grown{middle.x + ((box.x0 + box.x1) * 0.5f - middle.x) * fit,
                           middle.y + ((box.y0 + box.y1) * 0.5f - middle.y) * fit};
  const engine::Vec3 place{2 * middle.x - grown.x, 2 * middle.y - grown.y, 0};
  t.setPosition(place);
  const engine::Vec3 centre = v->toWorld({0, 0});
  const float worldPerUnit = upp * v->pixels;
  modelSpot = engine::Vec2{(place.x - centre.x) / worldPerUnit, (place.y - centre.y) / worldPerUnit};
}

void BookPick::lateUpdate() {
  // The model stays on the page: the battle's camera still follows a drag over it.
  if (!modelSpot || !enemyObj) return;
  if (const std::optional<View> v = view()) enemyObj->transform().setPosition(v->toWorld(*modelSpot));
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
