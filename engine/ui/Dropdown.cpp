/*
 * Keeps a chosen index into the options, mirrors it into the caption, and builds or destroys the
 * pop-up on demand. Show creates a blocker under the root canvas and a list under the dropdown,
 * each with its own sorting canvas, then one item per option. A click on an item goes through its
 * owner to SetValue and Hide, while a click on the blocker only hides. The list reference doubles
 * as the open flag.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

STORYBET_REGISTER_COMPONENT(engine::Dropdown, "Dropdown")
STORYBET_REGISTER_COMPONENT(engine::DropdownItem, "DropdownItem")
STORYBET_REGISTER_COMPONENT(engine::DropdownBlocker, "DropdownBlocker")

namespace {

RectTransform* AddRect(Object* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchored) {
  RectTransform* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->sizeDelta = sizeDelta;
  rt->SetAnchoredPosition(anchored);
  return rt;
}

/// A nested canvas that draws (and catches touches) over every other canvas of its layer set.
void MakeTopCanvas(Object* o, int order) {
  Canvas* c = o->AddComponent<Canvas>();
  c->overrideSorting = true;
  const auto& layers = SortingLayers::Names();
  c->sortingLayerName = layers.empty() ? "Default" : layers.back();
  c->sortingOrder = order;
}

}  // namespace

bool Dropdown::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::StateAt(*object()).interactable;
}

void Dropdown::SetValueWithoutNotify(int v) {
  const int n = int(options.size());
  // The empty case is split off because std::clamp is undefined when the upper bound, here -1, is
  // below the lower. With three options, 7 becomes 2 and -4 becomes 0.
  value_ = n == 0 ? 0 : std::clamp(v, 0, n - 1);
  RefreshShownValue();
}

void Dropdown::SetValue(int v) {
  const int old = value_;
  SetValueWithoutNotify(v);
  // Compares the clamped result, not the request: with three options and the value at 2, setting 9
  // stays at 2 and notifies nobody.
  if (value_ != old) onValueChanged.Invoke(value_);
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, SpriteRef()});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // The value is also a described field and the option list is public, so the index can be out of
  // range here; the caption is then emptied.
  const DropdownOption* o = value_ >= 0 && value_ < int(options.size()) ? &options[size_t(value_)] : nullptr;
  if (Text* t = captionText.get()) t->text = o ? o->text : std::string();
  if (Image* i = captionImage.get()) {
    i->sprite = o ? o->image : SpriteRef();
    i->SetEnabled(o && i->sprite);
  }
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (isExpanded()) Hide();
  else if (IsInteractable()) Show();
}

void Dropdown::Show() {
  if (isExpanded() || !world() || !isActiveAndEnabled()) return;
  World& w = *world();
  Canvas* canvas = Canvas::DrawingCanvasOf(*object());
  if (!canvas) return;
  const Rect own = RectTransform::RectOf(*object());
  const float h = itemHeight > 0 ? itemHeight : std::max(own.height, 1.0f);
  const Text* caption = captionText.get();

  // Behind the list, over everything else: a click outside the list closes it.
  Object* blocker = w.CreateObject("Blocker", canvas->rootCanvas()->object());
  AddRect(blocker, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // One order below the list, so the list and its items stay in front of the blocker.
  MakeTopCanvas(blocker, kListSortingOrder);
  Image* shade = blocker->AddComponent<Image>();
  shade->color = Color::Clear();
  blocker->AddComponent<DropdownBlocker>()->owner = this;
  blocker_ = blocker;

  Object* list = w.CreateObject("Dropdown List", object());
  // The pivot puts the list's top edge on the dropdown's bottom edge, and it extends downward: 5
  // options with h = 40 make it 200 high.
  AddRect(list, {0, 0}, {1, 0}, {0.5f, 1}, {0, h * float(options.size())}, {0, 0});
  MakeTopCanvas(list, kListSortingOrder + 1);
  list->AddComponent<Image>()->color = listColor;
  list_ = list;

  for (size_t i = 0; i < options.size(); ++i) {
    Object* item = w.CreateObject("Item " + std::to_string(i), list);
    // Items stack down from the list's top edge: with h = 40, item 2 is placed at -80.
    AddRect(item, {0, 1}, {1, 1}, {0.5f, 1}, {0, h}, {0, -h * float(i)});
    item->AddComponent<Image>()->color = int(i) == value_ ? selectedItemColor : itemColor;
    DropdownItem* di = item->AddComponent<DropdownItem>();
    di->owner = this;
    di->index = int(i);
    Object* label = w.CreateObject("Label", item);
    AddRect(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, 0}, {0, 0});
    Text* t = label->AddComponent<Text>();
    t->text = options[i].text;
    // Keeps the label from catching the click meant for its item.
    t->raycastTarget = false;
    t->wrap = false;
    t->verticalAlignment = VerticalAlignment::Middle;
    t->color = Color::Black();
    if (caption) {
      t->font = caption->font;
      t->fontSize = caption->fontSize;
      t->color = caption->color;
      t->bold = caption->bold;
    }
  }
}

void Dropdown::Hide() {
  if (world()) {
    if (Object* l = list_.get()) world()->Destroy(l);
    if (Object* b = blocker_.get()) world()->Destroy(b);
  }
  // Clearing both references here makes isExpanded false at once, without depending on when the
  // destroyed objects actually go.
  list_.reset();
  blocker_.reset();
}

void DropdownItem::OnPointerClick(const PointerEventData&) {
  Dropdown* d = owner.get();
  if (!d) return;
  d->SetValue(index);
  d->Hide();
}

void DropdownBlocker::OnPointerClick(const PointerEventData&) {
  if (Dropdown* d = owner.get()) d->Hide();
}

}  // namespace engine
