/*
 * Runs the bestiary list of the main menu, whose two pages share one set of 24 slot objects. start
 * wires the buttons and shows the remembered page; prevPage and nextPage set the page and the
 * arrows, then have showSlots refill the slots from LevelState::EnemyOpen and the Bestiary table.
 * A tap on an open slot leads to createPick, which replaces the list with the kind's own page,
 * while a locked slot only plays a sound.
 */
#include "menu/BookList.h"

#include "battle/Bestiary.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/render/sprite.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/services/random.h"
#include "engine/ui/ui.h"
#include "menu/BookPick.h"
#include "menu/MenuObjects.h"
#include "progress/LevelState.h"

namespace {

constexpr const char* kFrame = "UI/Book/BattleUI_book_small";
constexpr const char* kBossFrame = "UI/Book/BattleUI_book_bossramka";
constexpr const char* kLocked = "UI/Book/BattleUI_book_nope";
constexpr const char* kIcon = "UI/Icons/Enemy/Icons_Enemy_";
constexpr const char* kPageTurn = "Sounds/book/(138) bookpage_turn";
constexpr int32_t kPageTurns = 3;

}  // namespace

void BookList::start() {
  engine::GameObject& list = gameObject();
  engine::Ref<BookList> self = ref<BookList>();
  menu::childOf<engine::Button>(list, "enemyBookClose").addListener(self, [self] { self->closeBook(); });
  nextBut = menu::childOf(list, "enemyListFront").ref();
  nextBut->require<engine::Button>().addListener(self, [self] { self->nextPage(); });
  prevBut = menu::childOf(list, "enemyListBack").ref();
  prevBut->require<engine::Button>().addListener(self, [self] { self->prevPage(); });
  // On the first showing page is still 0, which takes the prevPage branch and so opens page 1.
  if (page == 2) nextPage();
  else prevPage();
}

void BookList::pageTurnSound() {
  // The upper bound is exclusive, so this draws 1, 2 or 3, the number that ends the sound's path.
  const int32_t r = engine::random().rangeInt(1, kPageTurns + 1);
  auto& source = menu::needOf<engine::AudioSource>("oggBookPage");
  source.setClip(engine::resources().load<engine::SoundData>(kPageTurn + engine::toText(r)));
  source.play();
}

void BookList::prevPage() {
  // The first page shown after launch opens the book without a page turn.
  if (page != 0) pageTurnSound();
  page = 1;
  prevBut->setActive(false);
  // Page 2 can be reached only once a kind on it is open: with EnemyOpen 24 the arrow stays
  // hidden, with 25 it shows.
  nextBut->setActive(LevelState::EnemyOpen > kSlots);
  showSlots(0);
}

void BookList::nextPage() {
  page = 2;
  prevBut->setActive(true);
  nextBut->setActive(false);
  pageTurnSound();
  showSlots(kSlots);
}

void BookList::showSlots(int32_t first) {
  engine::GameObject& list = gameObject();
  engine::Ref<BookList> self = ref<BookList>();
  for (int32_t s = 1; s <= kSlots; ++s) {
    const std::string slot = "enemy" + engine::toText(s);
    // On page 2 first is 24, so slot 5 stands for kind 29.
    const int32_t n = first + s;
    auto& frame = menu::childOf<engine::Image>(list, slot + "/ramka");
    auto& picture = menu::childOf<engine::Image>(list, slot);
    auto& button = menu::childOf<engine::Button>(list, slot);
    // The plain frame is put back first, since the slot may still wear a boss frame from the other
    // page.
    frame.setSprite(engine::loadSprite(kFrame));
    // Without this, a tap would also run the listeners left from the page shown before.
    button.removeAllListeners();
    // The second test keeps the index inside the table for the last slots of page 2, which have no
    // kind, however high EnemyOpen is.
    if (n <= LevelState::EnemyOpen && n <= Bestiary::kCount) {
      const Bestiary::Kind& kind = Bestiary::kinds()[std::size_t(n - 1)];
      const std::string name = kind.tag;
      if (kind.big) frame.setSprite(engine::loadSprite(kBossFrame));
      picture.setSprite(engine::loadSprite(kIcon + name));
      // n and name are captured by value because both are gone by the time of the tap.
      button.addListener(self, [self, n, name] { self->createPick(n, name); });
    } else {
      picture.setSprite(engine::loadSprite(kLocked));
      button.addListener(self, [self] { self->block(); });
    }
  }
}

void BookList::block() { menu::play("oggBookBlock"); }

void BookList::closeBook() {
  menu::play("oggBookClose");
  engine::destroy(object());
}

void BookList::createPick(int32_t num, std::string name) {
  LevelState::ShowStats = 1;
  try {
    engine::create(engine::loadTemplate("Prefabs/MainMenu/enemyBookPick"), menu::need("Canvas").ref());
  } catch (const engine::MissingReference&) {
    // No page means nothing would ever close it: the mode must not stay set.
    LevelState::ShowStats = 0;
    throw;
  }
  // The new page is looked up by the name its instance carries, so it must exist before this line.
  menu::needOf<BookPick>("enemyBookPick(Clone)").enemyInfo(num, name);
  pageTurnSound();
  // Comes last, so a failure to create the page leaves the list on screen.
  engine::destroy(object());
}

static engine::AutoRegister reg("menu/BookList", [](engine::Registry& r) {
  r.component<BookList>("BookList")
      .field("prevBut", &BookList::prevBut)
      .field("nextBut", &BookList::nextBut)
      .handler("prevPage", &BookList::prevPage)
      .handler("nextPage", &BookList::nextPage)
      .handler("block", &BookList::block)
      .handler("closeBook", &BookList::closeBook);
  r.onReset(&BookList::resetStatics);
  r.needTemplate("Prefabs/MainMenu/enemyBookList").needTemplate("Prefabs/MainMenu/enemyBookPick");
  r.needSprite(kFrame).needSprite(kBossFrame).needSprite(kLocked);
  for (const Bestiary::Kind& k : Bestiary::kinds()) r.needSprite(kIcon + std::string(k.tag));
  // Uses the same count as the random draw, so each sound that can be drawn is declared here.
  for (int32_t n = 1; n <= kPageTurns; ++n) r.needSound(kPageTurn + engine::toText(n));
});
