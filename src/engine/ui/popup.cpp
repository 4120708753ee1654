/*
 * Builds a modal box once as a hidden object tree, then opens and closes it by switching the
 * overlay's active flag. show stores the text and action and reveals the tree; the OK button's
 * listener leads to pressOk, which hides it and runs the action. The overlay and label are held
 * through Refs and checked before use, since they are objects in the world and can go away
 * separately.
 */
#include "engine/ui/popup.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/wide_canvas.h"

namespace eng {
namespace {

// text() returns a reference, so the closed state needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

void Popup::build() {
  if (overlay_) return;
  World& w = world();
  Object& overlay = createUiObject(w, "PopupOverlay", &object());
  overlay.get<RectTransform>()->stretch();
  overlay.add<Canvas>().sortOrder = sortOrder;
  // Over the whole view, beside the column too in a wide window; the panel stays centred.
  overlay.add<WideCanvas>();
  // Full-screen and a raycast target: nothing beneath can be pressed while open.
  overlay.add<Image>().color = {0.0f, 0.0f, 0.0f, 0.6f};

  Object& panel = createUiObject(w, "PopupPanel", &overlay);
  panel.get<RectTransform>()->sizeDelta = {880.0f, 600.0f};
  Image& panelImage = panel.add<Image>();
  panelImage.color = {1.0f, 0.98f, 0.94f, 1.0f};
  panelImage.cornerRadius = 36.0f;

  Object& label = createUiObject(w, "PopupText", &panel);
  RectTransform& labelRect = *label.get<RectTransform>();
  // Stretched anchors make sizeDelta a difference from the panel: 880 - 40 by 600 - 260 gives a
  // label of 840 by 340.
  labelRect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  // As wide as the panel's rounded corners allow: a centred line reads the same in a wider box.
  labelRect.sizeDelta = {-40.0f, -260.0f};
  labelRect.anchoredPosition = {0.0f, 70.0f};
  Text& labelText = label.add<Text>();
  labelText.fontSize = 46.0f;
  labelText.color = {0.16f, 0.13f, 0.1f, 1.0f};
  label_ = &labelText;

  Object& ok = createUiObject(w, "PopupOk", &panel);
  RectTransform& okRect = *ok.get<RectTransform>();
  okRect.setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  // With the pivot on its bottom edge, the button spans 56 to 186 units above the panel's bottom.
  okRect.pivot = {0.5f, 0.0f};
  okRect.anchoredPosition = {0.0f, 56.0f};
  okRect.sizeDelta = {380.0f, 130.0f};
  Image& okImage = ok.add<Image>();
  okImage.color = {0.98f, 0.62f, 0.16f, 1.0f};
  okImage.cornerRadius = 30.0f;
  // The listener holds a Ref and looks the pop-up up at each press, so a press after its
  // destruction does nothing.
  Ref<Popup> self(this);
  ok.add<Button>().addListener([self] {
    if (Popup* p = self.get()) p->pressOk();
  });
  Object& okLabelObject = createUiObject(w, "Text", &ok);
  okLabelObject.get<RectTransform>()->stretch();
  Text& okText = okLabelObject.add<Text>(okLabel, 52.0f);
  okText.color = glm::vec4(1.0f);
  okText.bold = true;

  overlay.setActive(false);
  overlay_ = &overlay;
}

void Popup::setOkLabel(std::string text, std::string key) {
  // Stored before build so that a first build already uses it; the lookup below then updates a
  // button built earlier and sets the key.
  okLabel = std::move(text);
  build();
  Object* o = overlay_.get();
  Object* ok = o ? o->find("PopupPanel/PopupOk") : nullptr;
  Object* caption = ok ? ok->find("Text") : nullptr;
  if (Text* t = caption ? caption->get<Text>() : nullptr) {
    t->text = okLabel;
    t->key = std::move(key);
  }
}

void Popup::show(std::string text, std::function<void()> onOk) {
  build();
  text_ = std::move(text);
  onOk_ = std::move(onOk);
  open_ = true;
  if (Text* label = label_.get()) label->text = text_;
  Object* o = overlay_.get();
  if (!o) return;
  // Copied again at each show, so a sortOrder changed after the build takes effect at the next
  // opening.
  if (Canvas* c = o->get<Canvas>()) c->sortOrder = sortOrder;
  o->setActive(true);
  if (!o->activeInHierarchy()) {
    Log::warning("pop-up \"" + text_ + "\" opened under the inactive object '" + object().path() +
                 "': nobody can see or close it");
  }
}

const std::string& Popup::text() const { return open_ ? text_ : kEmpty; }

void Popup::pressOk() {
  if (!open_) return;
  // Cleared before the action runs, so a nested pressOk returns at once unless the action has
  // opened the pop-up again.
  open_ = false;
  text_.clear();
  if (Object* o = overlay_.get()) o->setActive(false);
  // Taken out first: the action may open the next pop-up.
  std::function<void()> action = std::move(onOk_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  onOk_ = {};
  if (action) action();
}

Object* Popup::overlay() {
  build();
  return overlay_.get();
}

void Popup::onDestroy() {
  if (Object* o = overlay_.get()) world().destroy(*o);
}

}  // namespace eng
