/*
 * Lays out rect objects under canvases, puts them in draw order and turns pointer events into
 * button clicks. Layout is not cached: layoutOf climbs to the nearest canvas and works back down
 * on each request. screenRect turns its result into pixels, hitTest walks drawOrder backwards over
 * those rects, and pointerPhase hit-tests both the press and the release before it clicks a
 * button. Canvases add themselves to the UiSystem's list at attach, and drawOrder prunes and sorts
 * that list.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/scene/engine.h"

namespace engine {

// Pixels per canvas unit. A 1024x768 screen with a 1920x1080 reference gives 0.711 by height and
// 0.533 by width, and the smaller wins. Without a reference height the reference width has no
// effect and the factor is 1.
float Canvas::scaleFactor() const {
  Engine& e = Engine::current();
  if (referenceHeight <= 0 || e.screenHeight() <= 0) return 1.0f;
  const float byHeight = float(e.screenHeight()) / referenceHeight;
  if (referenceWidth <= 0 || e.screenWidth() <= 0) return byHeight;
  return std::min(byHeight, float(e.screenWidth()) / referenceWidth);
}

void Canvas::engineAttach() {
  transform().makeRect();
  if (UiSystem* ui = Engine::current().module<UiSystem>()) ui->addCanvas(*this);
}

void UiSystem::addCanvas(Canvas& c) { canvasesAdded_.push_back(c.ref<Component>()); }

void Image::setFillAmount(float v) {
  // Written as a negated test because each comparison with NaN is false: v < 0 would let NaN
  // through.
  if (!(v >= 0)) v = 0;
  fillAmount_ = std::min(v, 1.0f);
}

void Button::addListener(Ref<Component> owner, std::function<void()> fn) {
  // Whether there was an owner is noted now, because later a dead owner and no owner both look
  // empty. click() skips the first kind and runs the second.
  listeners_.push_back({owner, owner.serial() != 0, std::move(fn)});
}

void Button::click() {
  Engine& e = Engine::current();
  // A copy, so a listener may add or clear listeners while the loop runs. Such changes count from
  // the next click.
  auto snapshot = listeners_;
  for (auto& l : snapshot) {
    if (l.owned && !l.owner) continue;
    e.guarded("click listener", this, "onClick", l.fn);
  }
}

void Button::engineAttach() {
  for (const ClickBinding& b : onClick) {
    ClickBinding bind = b;
    addListener(ref<Component>(), [bind] {
      // The target is looked up at click time, not at attach. The first component of the named
      // class is the only one tried, and an empty class name takes the object's first component.
      GameObject& target = bind.object.get();
      for (auto& c : target.components())
        if (c->className() == bind.component || bind.component.empty()) {
          if (!Engine::current().callHandler(*c, bind.method, bind.arg, "click listener"))
            throw MissingReference(bind.component + " on \"" + target.name() + "\" has no handler " + bind.method);
          return;
        }
      throw MissingReference("no component " + bind.component + " on \"" + target.name() + "\"");
    });
  }
}

// ---- layout ----------------------------------------------------------------------------------

namespace {
struct Frame {  // maps a point in an object's space to canvas units (y up, origin bottom left)
  float sx = 1, sy = 1, tx = 0, ty = 0;
  Vec2 map(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
};
// An object's own space uses the same numbers as its parent's, before its scale is applied. So the
// rect's corners go through the object's own frame, not the parent's, to come out scaled.
struct Layout {
  float x0, y0, x1, y1;  // own rect in the parent's space
  Frame frame;           // own space to canvas units
};

// Fails when the climb meets an object without a rect, or runs out of parents, before it finds a
// canvas. A canvas ends the climb even when nested in another, and fills the whole screen.
bool layoutOf(const GameObject& o, Layout& out, Canvas*& canvas) {
  if (Canvas* c = o.getComponent<Canvas>()) {
    Engine& e = Engine::current();
    float s = c->scaleFactor();
    float w = s > 0 ? float(e.screenWidth()) / s : 0, h = s > 0 ? float(e.screenHeight()) / s : 0;
    out = {0, 0, w, h, Frame{}};
    canvas = c;
    return true;
  }
  const GameObject* p = o.parent();
  if (!p || !o.transform().isRect()) return false;
  Layout pl;
  if (!layoutOf(*p, pl, canvas)) return false;
  const RectData& r = o.transform().rect();
  float pw = pl.x1 - pl.x0, ph = pl.y1 - pl.y0;
  // Anchors pick a box inside the parent and sizeDelta is added to its size. In a parent spanning
  // 0 to 200, anchors and pivot at 0.5, sizeDelta 100 and position 10 give a width of 100, a pivot
  // at 110 and a rect from 60 to 160.
  float bx0 = pl.x0 + pw * r.anchorMin.x, by0 = pl.y0 + ph * r.anchorMin.y;
  float bx1 = pl.x0 + pw * r.anchorMax.x, by1 = pl.y0 + ph * r.anchorMax.y;
  float w = (bx1 - bx0) + r.sizeDelta.x, h = (by1 - by0) + r.sizeDelta.y;
  Vec2 ap = o.transform().anchoredPosition();
  float px = bx0 + (bx1 - bx0) * r.pivot.x + ap.x, py = by0 + (by1 - by0) * r.pivot.y + ap.y;
  out.x0 = px - r.pivot.x * w;
  out.y0 = py - r.pivot.y * h;
  out.x1 = out.x0 + w;
  out.y1 = out.y0 + h;
  // Children live in this object's space: the parent's, scaled about the pivot.
  Vec3 s = o.transform().localScale();
  Frame f;
  f.sx = pl.frame.sx * s.x;
  f.sy = pl.frame.sy * s.y;
  // The offset keeps the pivot still: with scale 2 and the pivot at 110, 110 stays 110 and 160
  // goes to 210.
  f.tx = pl.frame.sx * (px - s.x * px) + pl.frame.tx;
  f.ty = pl.frame.sy * (py - s.y * py) + pl.frame.ty;
  out.frame = f;
  return true;
}
}  // namespace

void UiSystem::objectReparented(GameObject& o, GameObject* oldParent, bool keepWorld) {
  // Keep the on-screen rect: anchors and pivot stay, anchoredPosition and sizeDelta are recomputed.
  if (!keepWorld || !oldParent || !o.parent() || !o.transform().isRect()) return;
  Layout oldPl, newPl;
  Canvas *oldCanvas = nullptr, *newCanvas = nullptr;
  if (!layoutOf(*oldParent, oldPl, oldCanvas) || !layoutOf(*o.parent(), newPl, newCanvas)) return;
  RectData& r = o.transform().rect();
  Vec2 ap = o.transform().anchoredPosition();
  auto box = [&](const Layout& pl, float& bx0, float& by0, float& bw, float& bh) {
    float pw = pl.x1 - pl.x0, ph = pl.y1 - pl.y0;
    bx0 = pl.x0 + pw * r.anchorMin.x;
    by0 = pl.y0 + ph * r.anchorMin.y;
    bw = pw * (r.anchorMax.x - r.anchorMin.x);
    bh = ph * (r.anchorMax.y - r.anchorMin.y);
  };
  float bx0, by0, bw, bh;
  // The object already hangs under its new parent, so layoutOf on it would give the new place. The
  // old rect is rebuilt here from the old parent, with the same formula.
  box(oldPl, bx0, by0, bw, bh);
  float w = bw + r.sizeDelta.x, h = bh + r.sizeDelta.y;
  float x0 = bx0 + bw * r.pivot.x + ap.x - r.pivot.x * w;
  float y0 = by0 + bh * r.pivot.y + ap.y - r.pivot.y * h;
  // Old parent space -> pixels (y up) -> new parent space.
  float so = oldCanvas->scaleFactor(), sn = newCanvas->scaleFactor();
  Vec2 a = oldPl.frame.map({x0, y0}), b = oldPl.frame.map({x0 + w, y0 + h});
  // Undoes the new parent's frame after changing canvas units. With so = 2, sn = 1, scale 2 and
  // offset 20, v = 50 becomes 100 and then 40.
  auto back = [&](float v, float sc, float t) { return sc == 0 || sn == 0 ? 0.0f : (v * so / sn - t) / sc; };
  // A parent scaled to 0 has no inverse, so the rect keeps its old numbers.
  if (newPl.frame.sx == 0 || newPl.frame.sy == 0 || sn == 0) return;
  float nx0 = back(a.x, newPl.frame.sx, newPl.frame.tx), nx1 = back(b.x, newPl.frame.sx, newPl.frame.tx);
  float ny0 = back(a.y, newPl.frame.sy, newPl.frame.ty), ny1 = back(b.y, newPl.frame.sy, newPl.frame.ty);
  // A negative scale on one of the parents swaps the corners; put them back in order so the size
  // does not turn negative.
  if (nx0 > nx1) std::swap(nx0, nx1);
  if (ny0 > ny1) std::swap(ny0, ny1);
  box(newPl, bx0, by0, bw, bh);
  float nw = nx1 - nx0, nh = ny1 - ny0;
  // Solves layoutOf's formula backwards. For a rect from 40 to 140 with anchors stretched over 0
  // to 200 and pivot 0.5, sizeDelta is -100 and the position is -10.
  r.sizeDelta = {nw - bw, nh - bh};
  o.transform().setAnchoredPosition(
      {nx0 + r.pivot.x * nw - (bx0 + bw * r.pivot.x), ny0 + r.pivot.y * nh - (by0 + bh * r.pivot.y)});
}

Canvas* UiSystem::canvasOf(const GameObject& o) const {
  for (const GameObject* g = &o; g; g = g->parent())
    if (Canvas* c = g->getComponent<Canvas>()) return c;
  return nullptr;
}

std::optional<ScreenRect> UiSystem::screenRect(const GameObject& o) const {
  Layout l;
  Canvas* c = nullptr;
  if (!layoutOf(o, l, c) || !c) return std::nullopt;
  Vec2 a = l.frame.map({l.x0, l.y0}), b = l.frame.map({l.x1, l.y1});
  float s = c->scaleFactor();
  float H = float(engine_.screenHeight());
  // Negative scales can swap the corners, hence min and max.
  float x0 = std::min(a.x, b.x) * s, x1 = std::max(a.x, b.x) * s;
  float y0 = std::min(a.y, b.y) * s, y1 = std::max(a.y, b.y) * s;
  // Layout has y going up and ScreenRect has it going down, so the top edge comes from y1: 100 to
  // 200 on a 720 pixel screen starts at 520.
  return ScreenRect{x0, H - y1, x1 - x0, y1 - y0};
}

std::vector<GameObject*> UiSystem::drawOrder() const {
  auto dead = [](const Ref<Component>& r) { return !r.tryGet(); };
  // Dead refs go first, which is why the loop below can use tryGet() without a null check.
  std::erase_if(canvases_, dead);
  std::erase_if(canvasesAdded_, dead);
  engine_.keepInHierarchyOrder(canvases_, canvasesAdded_, canvasOrder_);
  std::vector<std::pair<int, GameObject*>> canvases;
  for (const Ref<Component>& r : canvases_) {
    Component* comp = r.tryGet();
    GameObject* o = &comp->gameObject();
    Canvas* c = o->getComponent<Canvas>();  // an object's first canvas stands for it
    // A canvas inside another is left out here because the walk from the outer one reaches it;
    // listing it too would draw it twice. Its own sortOrder therefore has no effect.
    if (c == comp && o->activeInHierarchy() && c->enabled() && !(o->parent() && canvasOf(*o->parent())))
      canvases.push_back({c->sortOrder, o});
  }
  // Stable, so canvases with equal sortOrder stay in hierarchy order.
  std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<GameObject*> out;
  // Parents come before their children, so children draw on top. An inactive object hides its
  // whole subtree.
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    if (!g->activeSelf()) return;
    out.push_back(g);
    for (GameObject* c : g->children()) walk(c);
  };
  for (auto& [k, c] : canvases) walk(c);
  return out;
}

GameObject* UiSystem::hitTest(Vec2 p) const {
  std::vector<GameObject*> order = drawOrder();
  // Last drawn is topmost, so the search runs from the end. Objects that are not raycast targets
  // let the press through to what lies below.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* o = *it;
    if (o->pendingDestroyInHierarchy()) continue;
    bool target = false;
    if (Image* im = o->getComponent<Image>(); im && im->enabled() && im->raycastTarget) target = true;
    if (Text* tx = o->getComponent<Text>(); tx && tx->enabled() && tx->raycastTarget) target = true;
    if (!target) continue;
    auto r = screenRect(*o);
    // A rect with no area (a button scaled to 0 to hide it) takes no press.
    if (r && r->w > 0 && r->h > 0 && r->contains(p)) return o;
  }
  return nullptr;
}

// The nearest button at or above the hit object, so a press on a label inside a button counts. A
// disabled button is returned too, and so shields any button above it.
Button* UiSystem::buttonFor(GameObject* hit) const {
  for (GameObject* g = hit; g; g = g->parent())
    if (Button* b = g->getComponent<Button>()) return b;
  return nullptr;
}

// A click needs press and release on the same button, and one frame gives at most one click. Moves
// are ignored, so sliding off and back still clicks. The press may come frames earlier, so it is
// held as a ref that reads as null if the button dies.
void UiSystem::pointerPhase() {
  bool clicked = false;
  for (const PointerEvent& ev : engine_.input().frameEvents()) {
    if (ev.kind == PointerEvent::press) {
      Button* b = buttonFor(hitTest(ev.pos));
      // A press on nothing, or on a disabled button, also forgets the earlier press.
      pressed_ = b && b->enabled() ? b->ref<Button>() : Ref<Button>();
    } else if (ev.kind == PointerEvent::release) {
      Button* pressed = pressed_.tryGet();
      pressed_ = {};
      if (!pressed || clicked) continue;
      Button* now = buttonFor(hitTest(ev.pos));
      if (now != pressed || !now->enabled() || !now->gameObject().activeInHierarchy() ||
          now->gameObject().pendingDestroyInHierarchy())
        continue;
      clicked = true;
      // Emitted before the listeners run, so the click comes ahead of anything they emit.
      engine_.emit("click", {{"object", now->gameObject().name()}});
      now->click();
    }
  }
}

// The strings are the keys content files use, so renaming one breaks existing data. Fields bind
// straight to members, private ones included, which is why Image and Text name this function a
// friend.
void registerUi(Registry& r) {
  r.record<ClickBinding>("ClickBinding")
      .field("object", &ClickBinding::object)
      .field("component", &ClickBinding::component)
      .field("method", &ClickBinding::method)
      .field("arg", &ClickBinding::arg);
  r.component<Canvas>("Canvas")
      .field("sortOrder", &Canvas::sortOrder)
      .field("referenceHeight", &Canvas::referenceHeight)
      .field("referenceWidth", &Canvas::referenceWidth);
  r.component<Image>("Image")
      .field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("imageType", &Image::type)  // "type" names the component in data
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("fillAmount", &Image::fillAmount_)
      .field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
      .field("fillCenter", &Image::fillCenter)
      .field("raycastTarget", &Image::raycastTarget);
  r.component<Text>("Text")
      .field("text", &Text::text_)
      .field("fontSize", &Text::fontSize)
      .field("bestFit", &Text::bestFit)
      .field("minSize", &Text::minSize)
      .field("maxSize", &Text::maxSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("raycastTarget", &Text::raycastTarget);
  r.component<Button>("Button").field("onClick", &Button::onClick);
}

}  // namespace engine
