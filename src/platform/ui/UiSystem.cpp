/*
 * Runs the UI of a world in two hooks per frame. In the input phase ProcessInput ray casts each
 * pointer and turns its state into enter, press, drag, click and scroll calls on components; in
 * the render phase BuildDrawLists lays out and fills the draw lists. Both rest on runLayout, which
 * measures bottom-up, places top-down, then walks the tree in drawing order to record ray-cast
 * targets and, when drawing, geometry. The targets stay in canvases_ until the next pass, and
 * layoutFrame_ limits hit tests to one pass per frame. Per-pointer state lives in pointers_
 * between frames.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/WorldLabel.h"

namespace Engine {

namespace {

// Accepts null, so callers can pass a part the object may not have. It tests the component's own
// flag, not whether its object is active.
bool usable(const Component* c) { return c && c->enabled() && !c->isBeingDestroyed(); }

// The first object from `from` upwards with an enabled component taking H.
template <class H> GameObject* findHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        GameObject& g = t->gameObject();
        // An inactive object is passed over, but the walk goes on to its parents.
        if (!g.activeInHierarchy()) continue;
        for (auto& c : g.components())
            if (usable(c.get()) && dynamic_cast<H*>(c.get())) return &g;
    }
    return nullptr;
}

// Calls every enabled H on the object; handlers may destroy things meanwhile.
template <class H, class F> bool execute(GameObject* g, F&& fn) {
    if (!g || !g->alive() || !g->activeInHierarchy()) return false;
    // Collected first as Ref, because a handler may add or remove components and so disturb the
    // list being walked.
    std::vector<Ref<Component>> hs;
    for (auto& c : g->components())
        if (usable(c.get()) && dynamic_cast<H*>(c.get())) hs.emplace_back(c.get());
    // Checked again before each call: an earlier handler may have destroyed or disabled this one.
    for (auto& h : hs)
        if (auto* c = h.get(); c && c->enabled()) fn(*dynamic_cast<H*>(c));
    return !hs.empty();
}

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that don't overlap give size 0, not a negative one: spans 0..10 and 20..30 give
    // x0 = 20, x1 = 10 and width 0, which collect takes as nothing to draw.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

} // namespace

UiSystem& UiSystem::Install(World& world) {
    // The hooks below are added only when the service is created, so repeated calls don't run the
    // input or the drawing twice.
    if (auto* s = world.service<UiSystem>()) return *s;
    InputState::Install(world);
    auto& s = world.setService(std::make_shared<UiSystem>(world));
    UiSystem* p = &s;
    world.AddHook(Phase::Input, [p, &world] {
        // Last frame's lists were drawn by now; without a renderer (headless) they must not pile up.
        if (auto* q = world.service<UiDrawQueue>()) q->lists.clear();
        p->ProcessInput();
    }, kInputHookOrder);
    world.AddHook(Phase::Render, [p, &world] {
        auto* q = world.service<UiDrawQueue>();
        if (!q) q = &world.setService(std::make_shared<UiDrawQueue>());
        p->BuildDrawLists(q->lists);
    }, kRenderHookOrder);
    return s;
}

void UiSystem::Register(Canvas* c) {
    // A canvas is listed once. Its targets start empty, so it can't be hit until the next
    // runLayout.
    for (auto& cd : canvases_)
        if (cd.canvas == c) return;
    canvases_.push_back({c, {}});
}

void UiSystem::Unregister(Canvas* c) {
    std::erase_if(canvases_, [c](const CanvasData& cd) { return cd.canvas == c; });
}

void UiSystem::Register(WorldLabel* l) {
    if (std::find(labels_.begin(), labels_.end(), l) == labels_.end()) labels_.push_back(l);
}
void UiSystem::Unregister(WorldLabel* l) { std::erase(labels_, l); }

void UiSystem::setEventSystem(EventSystem* es) { eventSystem_.reset(es); }

// ---- layout ------------------------------------------------------------------------

void UiSystem::computeSizes(RectTransform& rt) {
    // Children are measured before their parent, since a layout group derives its own size from
    // theirs. Inactive children are left out and take no space.
    for (Transform* ct : rt.gameObject().transform().children()) {
        GameObject& cg = ct->gameObject();
        if (!cg.activeSelf()) continue;
        if (auto* c = cg.GetComponent<RectTransform>()) computeSizes(*c);
    }
    LayoutSizes s;
    if (usable(rt.layoutGroup)) {
        scratch_.clear();
        for (Transform* ct : rt.gameObject().transform().children()) {
            GameObject& cg = ct->gameObject();
            if (!cg.activeSelf()) continue;
            auto* c = cg.GetComponent<RectTransform>();
            if (c && !(usable(c->layoutElement) && c->layoutElement->ignoreLayout)) scratch_.push_back(c);
        }
        // scratch_ is a shared member, so the group gets its own copy. It is filled only after the
        // recursion above, which uses the same buffer.
        auto children = scratch_;
        rt.layoutGroup->CalculateSizes(rt, children);
        // The group leaves its result in rt.sizes; it is taken into s so that the overrides below
        // apply to it too.
        s = rt.sizes;
    } else if (usable(rt.graphic)) {
        rt.graphic->ComputeSizes(rt, s);
        // A graphic contributes a preferred size but no minimum; only a LayoutElement can give it
        // one.
        s.min = {0, 0};
    }
    // A LayoutElement overrides the measured values field by field; a negative field means not
    // set, while 0 is a real value.
    if (auto* le = rt.layoutElement; usable(le)) {
        if (le->minWidth >= 0) s.min.x = le->minWidth;
        if (le->minHeight >= 0) s.min.y = le->minHeight;
        if (le->preferredWidth >= 0) s.preferred.x = le->preferredWidth;
        if (le->preferredHeight >= 0) s.preferred.y = le->preferredHeight;
        if (le->flexibleWidth >= 0) s.flexible.x = le->flexibleWidth;
        if (le->flexibleHeight >= 0) s.flexible.y = le->flexibleHeight;
    }
    // Preferred never falls below the minimum: a text preferring 30 with minWidth 50 ends at 50.
    s.preferred = glm::max(s.preferred, s.min);
    rt.sizes = s;
}

// Works from the parent down: rt must already have its final rectangle, because each child is
// computed from it. The group sets up its children first, and the loop after it turns that into
// rectangles. Children with ignoreLayout are kept from the group but still placed by the loop.
void UiSystem::place(RectTransform& rt) {
    auto& kids = rt.gameObject().transform().children();
    if (usable(rt.layoutGroup)) {
        std::vector<RectTransform*> children;
        for (Transform* ct : kids) {
            GameObject& cg = ct->gameObject();
            if (!cg.activeSelf()) continue;
            auto* c = cg.GetComponent<RectTransform>();
            if (c && !(usable(c->layoutElement) && c->layoutElement->ignoreLayout)) children.push_back(c);
        }
        rt.layoutGroup->SetChildren(rt, children);
    }
    for (Transform* ct : kids) {
        GameObject& cg = ct->gameObject();
        if (!cg.activeSelf()) continue;
        auto* c = cg.GetComponent<RectTransform>();
        // Without a RectTransform the child and everything below it are not placed.
        if (!c) continue;
        if (usable(c->sizeFitter)) {
            // The fitter reads the size against this parent's rectangle.
            c->RecalculateFrom(rt.rect(), rt.localToCanvas(), rt.canvas(), rt.scaleFactor());
            c->sizeFitter->Apply(*c);
        }
        // Needed again after the fitter, so that the rectangle reflects the size it set before the
        // children are placed in it.
        c->RecalculateFrom(rt.rect(), rt.localToCanvas(), rt.canvas(), rt.scaleFactor());
        place(*c);
    }
}

// Visits a parent before its children and siblings in order, so later elements get a higher depth
// and lie on top. alpha, blocks, clip and clipRect are passed by value and affect only the
// subtree, while depth is one counter for the whole canvas. A null mesh records targets without
// drawing.
void UiSystem::collect(RectTransform& rt, CanvasData& cd, float alpha, bool blocks, bool clip, Rect clipRect, int& depth, UiMeshBuilder* mesh) {
    GameObject& go = rt.gameObject();
    if (!go.activeInHierarchy()) return;
    if (auto* g = rt.canvasGroup; usable(g)) {
        // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25, but with ignoreParentGroups
        // the inner group starts again from 1 and gives 0.5.
        alpha = (g->ignoreParentGroups ? 1.0f : alpha) * g->alpha;
        blocks = (g->ignoreParentGroups ? true : blocks) && g->blocksRaycasts;
    }
    if (auto* gr = rt.graphic; usable(gr)) {
        ++depth;
        // Recorded whatever the alpha is, so a fully transparent graphic can still take the
        // pointer.
        if (gr->raycastTarget && blocks) cd.targets.push_back({Ref<RectTransform>(&rt), Ref<Graphic>(gr), depth, clip, clipRect});
        if (mesh && alpha > 0 && !(clip && (clipRect.width <= 0 || clipRect.height <= 0))) {
            mesh->SetClip(clip, clipRect);
            gr->Populate(*mesh, rt, alpha);
        }
    }
    // Tested after the object's own graphic, so a mask clips its descendants but not itself.
    // Nested masks clip to their common area.
    if (usable(rt.mask)) {
        clipRect = clip ? intersect(clipRect, rt.screenRect()) : rt.screenRect();
        clip = true;
    }
    for (Transform* ct : go.transform().children())
        if (auto* c = ct->gameObject().GetComponent<RectTransform>()) collect(*c, cd, alpha, blocks, clip, clipRect, depth, mesh);
}

void UiSystem::runLayout(bool draw, std::vector<DrawList2D>* out) {
    // Marks the frame as laid out, so ensureLayout won't repeat the pass for later hit tests in
    // it.
    layoutFrame_ = world_.time().frameCount;
    const size_t reserve = lastVertices_;
    // Ascending order puts the highest sortOrder last, and so on top. The stable sort keeps
    // canvases with equal values from swapping places between passes.
    std::stable_sort(canvases_.begin(), canvases_.end(), [](const CanvasData& a, const CanvasData& b) { return a.canvas->sortOrder < b.canvas->sortOrder; });
    lastVertices_ = 0;
    for (auto& cd : canvases_) {
        // Cleared before the checks below, so a nested, inactive or disabled canvas keeps no
        // targets from an earlier pass.
        cd.targets.clear();
        Canvas& c = *cd.canvas;
        GameObject& go = c.gameObject();
        // A canvas under another canvas is part of that one's tree.
        if (go.transform().parent() && go.transform().parent()->gameObject().GetComponentInParent<Canvas>()) continue;
        if (!go.activeInHierarchy() || !c.enabled()) continue;
        c.UpdateRoot();
        RectTransform& root = *c.rectTransform();
        computeSizes(root);
        place(root);
        int depth = 0;
        if (draw && out) {
            out->emplace_back();
            out->back().vertices.reserve(reserve + 256);
            // A quad has 4 vertices and 6 indices, hence 3/2: after 400 vertices last time this
            // reserves 656 vertices and 984 indices.
            out->back().indices.reserve((reserve + 256) * 3 / 2);
            // The builder holds a reference into out, so it must not outlive this block: the next
            // emplace_back may move the lists.
            UiMeshBuilder mesh(out->back());
            collect(root, cd, 1, true, false, {}, depth, &mesh);
            lastVertices_ += out->back().vertices.size();
            if (out->back().commands.empty()) out->pop_back();
        } else {
            collect(root, cd, 1, true, false, {}, depth, nullptr);
        }
    }
}

void UiSystem::ensureLayout() {
    // Runs at most once per frame. Changes made after that pass reach hit tests only with the next
    // frame or a ForceRebuild.
    if (layoutFrame_ != world_.time().frameCount) runLayout(false, nullptr);
}

void UiSystem::ForceRebuild() {
    // Sizes are measured before rectangles are placed, so the second pass measures against what
    // the first one placed.
    runLayout(false, nullptr);
    runLayout(false, nullptr);
}

// ---- ray cast ----------------------------------------------------------------------

std::vector<RaycastResult> UiSystem::RaycastAll(Vector2 p) {
    ensureLayout();
    std::vector<RaycastResult> hits;
    // Both loops run backwards over the drawing order, which puts the topmost element first;
    // ProcessInput relies on that and takes hits.front().
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        for (auto t = it->targets.rbegin(); t != it->targets.rend(); ++t) {
            RectTransform* rect = t->rect.get();
            Graphic* graphic = t->graphic.get();
            // The element may have been destroyed since the pass that recorded it.
            if (!rect || !graphic) continue;
            if (t->clip && !(p.x >= t->clipRect.x && p.y >= t->clipRect.y && p.x <= t->clipRect.x + t->clipRect.width && p.y <= t->clipRect.y + t->clipRect.height)) continue;
            if (!rect->ContainsScreenPoint(p)) continue;
            hits.push_back({&rect->gameObject(), graphic, it->canvas->sortOrder, t->depth});
        }
    }
    return hits;
}

bool UiSystem::IsPointerOverUI() {
    auto* in = world_.service<InputState>();
    return IsPointerOverUI(in ? in->primaryPointerPosition() : Vector2{0, 0});
}

// ---- events ------------------------------------------------------------------------

void UiSystem::SetSelected(GameObject* object) {
    GameObject* old = selected_.get();
    if (old == object) return;
    // Stored before the callbacks, so a handler that asks for the selection already sees the new
    // object. A null object just clears it, as execute ignores null.
    selected_.reset(object);
    execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// The result points into pointers_ and is valid until ProcessInput erases that pointer's record,
// so don't keep it across frames.
const PointerEventData* UiSystem::pointerData(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

bool UiSystem::IsPointerPressOnUI(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.pressOnUi;
}

// Hover covers the target and all its ancestors. Only the difference between the old and new
// chains gets events: moving from child B to child C of the same parent exits B and enters C, and
// the parent gets neither.
void UiSystem::updateHover(PointerRecord& r, GameObject* target) {
    std::vector<GameObject*> chain;
    for (Transform* t = target ? &target->transform() : nullptr; t; t = t->parent()) chain.push_back(&t->gameObject());
    auto inChain = [&](GameObject* g) { return std::find(chain.begin(), chain.end(), g) != chain.end(); };
    auto old = r.hovered;
    // The new chain is stored before the handlers run; old is a copy for the comparison.
    r.hovered.clear();
    for (auto* g : chain) r.hovered.emplace_back(g);
    for (auto& h : old)
        if (GameObject* g = h.get(); g && !inChain(g)) execute<IPointerExitHandler>(g, [&](IPointerExitHandler& x) { x.OnPointerExit(r.data); });
    // The chain starts at the target, so the reverse walk enters parents before children, while
    // exits above go from child to parent.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        GameObject* g = *it;
        bool was = std::any_of(old.begin(), old.end(), [g](const Ref<GameObject>& o) { return o.get() == g; });
        if (!was) execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& x) { x.OnPointerEnter(r.data); });
    }
    r.data.pointerEnter.reset(target);
}

void UiSystem::press(PointerRecord& r, GameObject* hit) {
    auto& d = r.data;
    d.eligibleForClick = true;
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.rawPointerPress.reset(hit);
    r.pressOnUi = hit != nullptr;
    // Pressing where nothing takes ISelectHandler, or on no UI at all, clears the selection.
    GameObject* selectable = findHandler<ISelectHandler>(hit);
    if (selectable != selected_.get()) SetSelected(selectable);
    GameObject* down = findHandler<IPointerDownHandler>(hit);
    if (down) execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    else down = findHandler<IPointerClickHandler>(hit);
    d.pointerPress.reset(down);
    GameObject* dr = findHandler<IDragHandler>(hit);
    d.pointerDrag.reset(dr);
    // Runs before any drag starts, so a handler can still change useDragThreshold, which was set
    // to true above.
    if (dr) execute<IInitializePotentialDragHandler>(dr, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void UiSystem::drag(PointerRecord& r) {
    auto& d = r.data;
    GameObject* dr = d.pointerDrag.get();
    if (!dr) return;
    if (!d.dragging) {
        const float threshold = static_cast<float>(EventSystem::dragThreshold());
        // Measured from the press position, not per frame: with a threshold of 10, a total move of
        // (6, 8) has length 10 and starts the drag.
        if (!d.useDragThreshold || glm::length(d.position - d.pressPosition) >= threshold) {
            execute<IBeginDragHandler>(dr, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            d.dragging = true;
        }
    }
    if (d.dragging && (d.delta.x != 0 || d.delta.y != 0)) {
        // A drag takes the pointer from whatever took the press: no click at the end.
        if (d.pointerPress.get() != dr) {
            execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            d.pointerPress.reset();
            d.rawPointerPress.reset();
        }
        execute<IDragHandler>(dr, [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

void UiSystem::release(PointerRecord& r, GameObject* hit, bool canceled) {
    auto& d = r.data;
    GameObject* pressed = d.pointerPress.get();
    // Sent on cancel too, so a pressed object always gets its pointer-up; click and drop are
    // withheld. After a drag took over, pressed is null and this does nothing.
    execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickTarget = findHandler<IPointerClickHandler>(hit);
    if (!canceled && pressed && pressed == clickTarget && d.eligibleForClick) {
        ++d.clickCount;
        execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (!canceled && d.dragging) {
        if (GameObject* drop = findHandler<IDropHandler>(hit)) execute<IDropHandler>(drop, [&](IDropHandler& h) { h.OnDrop(d); });
    }
    // Comes after the drop and before the reset, as the handlers still need pointerDrag and the
    // other fields.
    if (d.dragging) execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    d.pointerDrag.reset();
    r.pressOnUi = false;
}

void UiSystem::ProcessInput() {
    auto* in = world_.service<InputState>();
    if (!in) return;
    // Hit tests lay the canvases out first (once this frame); a frame without pointers needs none.
    for (const PointerState& p : in->pointers()) {
        // Creates the record on first sight. A std::map keeps this reference valid when other
        // pointers are added.
        PointerRecord& r = pointers_[p.id];
        auto& d = r.data;
        d.pointerId = p.id;
        d.position = p.position;
        d.delta = p.delta;
        auto hits = RaycastAll(p.position);
        d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
        GameObject* hit = d.pointerCurrentRaycast.gameObject;
        // The order matters within one frame: a quick tap can be both down and up, so press must
        // fill the record before drag and release read it.
        if (p.down) press(r, hit);
        // Fingers hover only while they touch; the mouse always does.
        updateHover(r, (p.held || p.down || p.id == kMousePointerId) ? hit : nullptr);
        // Also runs in the release frame, so the last movement reaches the drag handler before the
        // drag ends.
        if (p.held || p.up) drag(r);
        if (p.up) {
            release(r, hit, p.canceled);
            if (p.id != kMousePointerId) updateHover(r, nullptr);
        }
    }
    if (in->mouseScrollDelta() != Vector2{0, 0}) {
        PointerRecord& r = pointers_[kMousePointerId];
        // Set only while the scroll handler runs and reset below, so other events don't see an old
        // scroll.
        r.data.scrollDelta = in->mouseScrollDelta();
        auto hits = RaycastAll(in->mousePosition());
        if (!hits.empty())
            if (GameObject* s = findHandler<IScrollHandler>(hits.front().gameObject))
                execute<IScrollHandler>(s, [&](IScrollHandler& h) { h.OnScroll(r.data); });
        r.data.scrollDelta = {0, 0};
    }
    // Pointers the input no longer lists are gone (a lost finger): release them.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (!in->pointer(it->first)) {
            // Passed as canceled with no hit object: the handlers get their up and end-drag calls,
            // but no click or drop.
            if (it->second.data.pointerPress || it->second.data.pointerDrag) release(it->second, nullptr, true);
            updateHover(it->second, nullptr);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- drawing -----------------------------------------------------------------------

void UiSystem::drawLabels(DrawList2D& list) {
    // No clip is set here, so labels start unclipped.
    UiMeshBuilder mesh(list);
    for (auto* l : labels_)
        if (l->isActiveAndEnabled()) l->Populate(mesh, *this);
}

void UiSystem::BuildDrawLists(std::vector<DrawList2D>& out) {
    // Without drawing (headless) nothing reads a layout at the frame's end: the next hit test
    // lays out what it needs, and code that reads a rectangle asks for a rebuild.
    if (!buildDrawLists) return;
    // Without a projector WorldToScreen fails for every point, so the labels are skipped
    // altogether.
    if (!labels_.empty() && projector_) {
        out.emplace_back();
        drawLabels(out.back());
        // A list without commands is removed, so out holds only lists with something to draw.
        if (out.back().commands.empty()) out.pop_back();
    }
    runLayout(true, &out);
}

} // namespace Engine
