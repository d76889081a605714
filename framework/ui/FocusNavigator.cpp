#include "framework/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "framework/popup/PopupBase.h"
#include "framework/ui/FocusOutline.h"

namespace TamoFramework {

using engine::GameObject;
using engine::KeyCode;
using engine::ui::EventSystem;

namespace {

// The widgets the keyboard can reach on the top screen, in reading order.
struct Scope {
    std::vector<GameObject*> widgets;
    PopupBase* popup = nullptr;
    GameObject* owner() const { return popup ? popup->gameObject() : nullptr; }
};

struct Handler {
    const void* owner;
    FocusNavigator::KeyHandler handle;
    FocusNavigator::Layer layer;
};

struct State {
    std::vector<Handler> handlers;  // offered last to first
    engine::Ref<GameObject> focused, outline, scopeOwner;
    bool installed = false;
};

State& S() {
    static State s;
    static const engine::ResetHook hook{[] {
        State& st = S();
        st.handlers.clear();
        st.focused.reset();
        st.outline.reset();
        st.scopeOwner.reset();
    }};
    return s;
}

bool Clickable(GameObject* go) {
    auto* sel = go->GetComponent<engine::ui::Selectable>();
    return sel && sel->isActiveAndEnabled() && sel->IsInteractable() &&
           EventSystem::FindHandler<engine::ui::IPointerClickHandler>(go) == go;
}

// A list taller than its view: the keys scroll it.
engine::ui::ScrollView* Scrollable(GameObject* go) {
    auto* sv = go->GetComponent<engine::ui::ScrollView>();
    if (!sv || !sv->isActiveAndEnabled() || !sv->vertical || !sv->content() || !sv->viewport()) return nullptr;
    return sv->content()->size().y > sv->viewport()->size().y + 1 ? sv : nullptr;
}

struct Walk {
    std::set<GameObject*> seen;
    std::vector<GameObject*> widgets;
    PopupBase* popup = nullptr;  // the last in hierarchy order: a showing popup moves itself last

    void Visit(engine::Transform* t) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy() || !seen.insert(go).second) return;
        if (auto* p = go->GetComponent<PopupBase>(); p && p->isActiveAndEnabled()) popup = p;
        if (Clickable(go) || Scrollable(go)) widgets.push_back(go);
        for (int i = 0; i < t->childCount(); ++i) Visit(t->GetChild(i));
    }
};

engine::Rect ScreenRect(GameObject* go) {
    auto* rt = dynamic_cast<engine::ui::RectTransform*>(go->transform());
    return rt ? rt->GetScreenRect() : engine::Rect{};
}

// The pointer's first hit at that point lies in `go` or below it.
bool HitsInside(engine::Vec2 point, const GameObject* go) {
    engine::ui::Graphic* hit = EventSystem::RaycastTop(point);
    return hit && hit->transform()->IsChildOf(go->transform());
}

void SortReadingOrder(std::vector<GameObject*>& widgets) {
    // Rows of 24 px: widgets side by side read left to right even when their tops differ a little.
    auto key = [](GameObject* go) {
        engine::Rect r = ScreenRect(go);
        return std::pair{std::floor(r.y / 24.f), r.x};
    };
    std::stable_sort(widgets.begin(), widgets.end(), [&](GameObject* a, GameObject* b) { return key(a) < key(b); });
}

// The keyboard reaches what the pointer reaches: a widget counts when a press on its centre lands on
// it, so whatever a dim, a dialog or a page of the host covers is left out.
Scope FindScope() {
    Walk walk;
    for (engine::ui::Canvas* canvas : engine::ui::Canvas::ByDrawOrderTopFirst()) walk.Visit(canvas->transform());
    Scope scope;
    std::erase_if(walk.widgets, [](GameObject* go) { return !HitsInside(ScreenRect(go).center(), go); });
    scope.widgets = std::move(walk.widgets);
    if (PopupBase* top = walk.popup) {
        auto inside = [top](GameObject* go) { return go->transform()->IsChildOf(top->transform()); };
        const engine::Vec2 middle{engine::Screen::width() / 2.f, engine::Screen::height() / 2.f};
        if (HitsInside(middle, top->gameObject()) || std::any_of(scope.widgets.begin(), scope.widgets.end(), inside)) {
            // A popup holds the keyboard: nothing outside it is walked to.
            scope.popup = top;
            std::erase_if(scope.widgets, [&](GameObject* go) { return !inside(go); });
        }
    }
    SortReadingOrder(scope.widgets);
    return scope;
}

GameObject* Cancel(const Scope& scope) {
    for (const char* name : {"btnCancel", "btnClose"})
        for (GameObject* go : scope.widgets)
            if (go->name() == name) return go;
    return nullptr;
}

GameObject* Primary(const Scope& scope) {
    for (GameObject* go : scope.widgets)
        if (go->GetComponent<PrimaryChoice>()) return go;
    GameObject* cancel = Cancel(scope);
    for (GameObject* go : scope.widgets)
        if (go != cancel && !Scrollable(go)) return go;
    return cancel;
}

void Click(GameObject* go) {
    engine::ui::PointerEventData e;
    e.position = e.pressPosition = ScreenRect(go).center();
    e.pointerPress = go;
    EventSystem::Execute<engine::ui::IPointerClickHandler>(go, [&](auto& h) { h.OnPointerClick(e); });
}

void SetFocus(GameObject* go) {
    State& s = S();
    if (s.focused.get() == go && (s.outline || !go)) return;
    if (s.outline) engine::Destroy(s.outline.get());
    s.outline.reset();
    s.focused = go;
    if (go) s.outline = MakeFocusOutline(go->transform());
}

void Step(const Scope& scope, int by) {
    const auto& w = scope.widgets;
    if (w.empty()) return;
    auto at = std::find(w.begin(), w.end(), S().focused.get());
    if (at == w.end()) {
        GameObject* start = scope.popup ? Primary(scope) : nullptr;
        SetFocus(start ? start : (by > 0 ? w.front() : w.back()));
        return;
    }
    const auto n = static_cast<std::ptrdiff_t>(w.size());
    SetFocus(w[static_cast<std::size_t>(((at - w.begin()) + by + n) % n)]);
}

// Half a view per key press.
void Scroll(engine::ui::ScrollView& sv, int up) {
    const float view = sv.viewport()->size().y, range = sv.content()->size().y - view;
    sv.StopMovement();
    sv.SetVerticalNormalizedPosition(engine::Mathf::Clamp01(sv.verticalNormalizedPosition() + up * view * 0.5f / range));
}

bool Navigate(KeyCode key, const Scope& scope) {
    GameObject* focused = S().focused.get();
    engine::ui::ScrollView* list = focused ? Scrollable(focused) : nullptr;
    switch (key) {
        case KeyCode::Up:
        case KeyCode::Down:
            if (list) {
                Scroll(*list, key == KeyCode::Up ? 1 : -1);
                return true;
            }
            Step(scope, key == KeyCode::Up ? -1 : 1);
            return !scope.widgets.empty();
        case KeyCode::Tab:
        case KeyCode::Right:
            Step(scope, 1);
            return !scope.widgets.empty();
        case KeyCode::Left:
            Step(scope, -1);
            return !scope.widgets.empty();
        case KeyCode::Return:
        case KeyCode::Space: {
            GameObject* target = focused && !list ? focused : scope.popup ? Primary(scope) : nullptr;
            if (!target) return false;
            Click(target);
            return true;
        }
        case KeyCode::Escape:
            if (!scope.popup) return false;
            if (GameObject* cancel = Cancel(scope))
                Click(cancel);
            else
                scope.popup->Close();
            return true;
        default: return false;
    }
}

// A new top screen: a keyboard in use starts on the popup's primary button.
void Rescope(const Scope& scope) {
    State& s = S();
    if (scope.owner() == s.scopeOwner.get()) return;
    s.scopeOwner = scope.owner();
    SetFocus(s.focused && scope.popup ? Primary(scope) : nullptr);
}

bool OfferToHandlers(KeyCode key) {
    // A copy: a handler may add or remove handlers.
    auto handlers = S().handlers;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        if (it->handle(key)) return true;
    return false;
}

void Frame() {
    State& s = S();
    if (engine::Input::GetMouseButtonDown()) SetFocus(nullptr);
    std::vector<KeyCode> down;
    for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count); ++k)
        if (engine::Input::GetKeyDown(static_cast<KeyCode>(k))) down.push_back(static_cast<KeyCode>(k));
    if (down.empty() && !s.focused) return;
    for (KeyCode key : down) {
        if (OfferToHandlers(key)) {
            engine::Input::UseKey(key);
            continue;
        }
        Scope scope = FindScope();
        Rescope(scope);
        if (Navigate(key, scope)) engine::Input::UseKey(key);
    }
    // The focused widget may have gone, or a popup may have come over it.
    if (s.focused) {
        Scope scope = FindScope();
        Rescope(scope);
        if (std::find(scope.widgets.begin(), scope.widgets.end(), s.focused.get()) == scope.widgets.end()) SetFocus(nullptr);
    }
}

}  // namespace

void FocusNavigator::AddKeyHandler(const void* owner, KeyHandler handler, Layer layer) {
    Install();
    RemoveKeyHandler(owner);
    auto& handlers = S().handlers;
    // A screen's handler goes below those over every screen, which stay last.
    auto at = layer == Layer::OverAll ? handlers.end()
                                      : std::find_if(handlers.begin(), handlers.end(),
                                                     [](const Handler& h) { return h.layer == Layer::OverAll; });
    handlers.insert(at, {owner, std::move(handler), layer});
}

void FocusNavigator::RemoveKeyHandler(const void* owner) {
    std::erase_if(S().handlers, [owner](const Handler& h) { return h.owner == owner; });
}

GameObject* FocusNavigator::focused() { return S().focused.get(); }

void FocusNavigator::Install() {
    State& s = S();
    if (s.installed) return;
    s.installed = true;
    engine::Input::Install();  // the input's own phase first: the keys of this frame are applied then
    engine::Loop::AddPhase(engine::LoopPhase::Input, [] { Frame(); });
}

}  // namespace TamoFramework
