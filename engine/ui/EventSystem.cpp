#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/WorldReset.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PhysicsRaycaster.h"

namespace engine {

namespace {
// Axis values beyond this count as a navigation move.
constexpr float kMoveThreshold = 0.5f;

Vec2 DirectionVector(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left: return Vec2::left();
        case MoveDirection::Right: return Vec2::right();
        case MoveDirection::Up: return Vec2::up();
        case MoveDirection::Down: return Vec2::down();
        case MoveDirection::None: break;
    }
    return Vec2::zero();
}
}  // namespace

namespace {
// Enabled event systems in the order they were enabled; each leaves on OnDisable.
thread_local std::vector<EventSystem*> enabledSystems;
const WorldResetHook resetEventSystems([] { enabledSystems.clear(); }, [] {
    static thread_local std::vector<EventSystem*> aside;
    std::swap(enabledSystems, aside);
});
}  // namespace

EventSystem* EventSystem::current() { return enabledSystems.empty() ? nullptr : enabledSystems.front(); }

void EventSystem::OnEnable() {
    if (std::find(enabledSystems.begin(), enabledSystems.end(), this) == enabledSystems.end())
        enabledSystems.push_back(this);
}

void EventSystem::OnDisable() { std::erase(enabledSystems, this); }

void EventSystem::SetSelectedGameObject(GameObject* object) { selected_ = Ref<GameObject>(object); }

GameObject* EventSystem::RaycastUI(Vec2 point) {
    std::vector<Graphic*> graphics = Canvas::GraphicsInDrawOrder();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget || !g->ScreenRect().Contains(point)) continue;
        const GameObject& go = g->gameObject();
        if (CanvasGroup::EffectiveAlpha(go) <= 0 || !CanvasGroup::AllowsInteraction(go) ||
            !CanvasGroup::AllowsRaycasts(go))
            continue;
        return &g->gameObject();
    }
    return nullptr;
}

Selectable* EventSystem::SelectableAt(Vec2 point) {
    GameObject* hit = RaycastUI(point);
    // A point on the user interface never reaches the world behind it.
    if (!hit) return PhysicsRaycaster::SelectableAt(point);
    Selectable* s = hit->GetComponentInParent<Selectable>();
    return s && s->IsInteractable() ? s : nullptr;
}

Selectable* EventSystem::FindSelectable(const Selectable& from, MoveDirection direction) {
    Vec2 dir = DirectionVector(direction);
    if (dir == Vec2::zero()) return nullptr;
    Rect r = from.ScreenRect();
    // Start from the edge of the current control facing the move.
    Vec2 start = r.center() + Vec2::Scale(dir, r.size() * 0.5f);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : World::Current().FindObjectsOfType<Selectable>()) {
        if (s == &from || !s->navigable || !s->IsInteractable()) continue;
        Vec2 offset = s->ScreenRect().center() - start;
        float along = Vec2::Dot(dir, offset);
        if (along <= 0) continue;
        // Favours near controls straight ahead over far or sideways ones.
        float score = along / std::max(offset.sqrMagnitude(), 1e-6f);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

void EventSystem::Update() {
    ProcessTouches();
    ProcessNavigation();
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
        Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::PadSouth)) {
        focusVisible_ = true;
        GameObject* go = selected_.get();
        Selectable* s = go && go->activeInHierarchy() ? go->GetComponent<Selectable>() : nullptr;
        if (s && s->IsInteractable()) s->OnSubmit();
    }
}

void EventSystem::ProcessTouches() {
    for (const Touch& t : Input::touches()) {
        auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == t.fingerId; });
        switch (t.phase) {
            case TouchPhase::Began: {
                focusVisible_ = false;
                if (press != presses_.end()) presses_.erase(press);
                Selectable* target = SelectableAt(t.position);
                SetSelectedGameObject(target ? &target->gameObject() : nullptr);
                if (target) {
                    presses_.push_back({t.fingerId, Ref<Selectable>(target)});
                    target->OnPointerDown(t.position);
                }
                break;
            }
            case TouchPhase::Moved:
                if (press != presses_.end())
                    if (Selectable* s = press->target.get(); s && s->IsInteractable()) s->OnDrag(t.position);
                break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (press != presses_.end()) {
                    Selectable* s = press->target.get();
                    presses_.erase(press);
                    if (s) {
                        bool inside = t.phase == TouchPhase::Ended && SelectableAt(t.position) == s;
                        s->OnPointerUp(t.position, inside);
                    }
                }
                break;
        }
    }
}

void EventSystem::ProcessNavigation() {
    clock_ += Time::unscaledDeltaTime();
    if (!sendNavigationEvents) return;
    float h = Input::GetAxisRaw("Horizontal"), v = Input::GetAxisRaw("Vertical");
    MoveDirection d = MoveDirection::None;
    if (std::fabs(h) >= std::fabs(v) && std::fabs(h) > kMoveThreshold)
        d = h > 0 ? MoveDirection::Right : MoveDirection::Left;
    else if (std::fabs(v) > kMoveThreshold)
        d = v > 0 ? MoveDirection::Up : MoveDirection::Down;

    if (d == MoveDirection::None) {
        heldDirection_ = d;
        return;
    }
    focusVisible_ = true;
    if (d != heldDirection_) {
        heldDirection_ = d;
        nextRepeat_ = clock_ + repeatDelay;
        Move(d);
    } else if (clock_ + 1e-9 >= nextRepeat_) {
        nextRepeat_ = clock_ + repeatRate;
        Move(d);
    }
}

void EventSystem::Move(MoveDirection direction) {
    GameObject* go = selected_.get();
    Selectable* from = go && go->activeInHierarchy() ? go->GetComponent<Selectable>() : nullptr;
    if (!from) {
        if (GameObject* first = firstSelectedGameObject.get(); first && first->activeInHierarchy())
            SetSelectedGameObject(first);
        return;
    }
    if (from->IsInteractable() && from->OnMove(direction)) return;
    if (Selectable* next = FindSelectable(*from, direction)) SetSelectedGameObject(&next->gameObject());
}

}  // namespace engine
