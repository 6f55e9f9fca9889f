#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

int ClickEvent::AddListener(Listener listener) {
  entries_.push_back({nextId_, false, std::move(listener)});
  return nextId_++;
}

int ClickEvent::AddPersistentListener(Listener listener) {
  entries_.push_back({nextId_, true, std::move(listener)});
  return nextId_++;
}

void ClickEvent::RemoveListener(int id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void ClickEvent::RemoveAllListeners() {
  std::erase_if(entries_, [](const Entry& e) { return !e.persistent; });
}

void ClickEvent::Invoke() {
  // A listener may add or remove listeners (or destroy the button): call a copy.
  std::vector<Listener> calls;
  for (bool persistent : {true, false})
    for (const Entry& e : entries_)
      if (e.persistent == persistent && e.listener) calls.push_back(e.listener);
  for (Listener& l : calls) l();
}

bool Button::IsPressed() const {
  const UiSystem* ui = GetRuntime().GetSubsystem<UiSystem>();
  return ui && ui->Events().PressedObject() == &Object();
}

void Button::OnCreate() {
  if (!targetGraphic) targetGraphic = Object().GetComponent<Graphic>();
}

void Button::OnLateUpdate() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  g->SetTint(!interactable ? disabledColor : IsPressed() ? pressedColor : normalColor);
}

void Button::OnPointerClick() {
  if (!interactable) return;
  Trace::Event("button", {{"name", Object().name}});
  onClick.Invoke();
}

}  // namespace engine
