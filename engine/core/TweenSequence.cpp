// Sequences: tweens and callbacks placed on one timeline that drives them.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TweenCore.h"

namespace engine {
namespace {

using detail::TweenCore;
using detail::TweenManager;

// Keeps tweens and callbacks at start times on one timeline and moves the child tweens itself.
// Items can be added until the sequence begins; from then on Apply turns each update into a
// timeline position and MoveTo brings the children there.
class SequenceCore final : public TweenCore {
public:
    struct Item {
        double at = 0;
        std::shared_ptr<TweenCore> tween;  // or, when null, a callback
        std::function<void()> callback;
    };
    std::vector<Item> items;
    double lastAddedAt = 0;

    SequenceCore() { ease = Ease::Linear; }
    bool IsSequence() const override { return true; }

    bool Add(double at, std::shared_ptr<TweenCore> t, std::function<void()> cb) {
        if (begun) {
            Log("Tween: a sequence cannot change once it has started");
            return false;
        }
        if (parent) {
            Log("Tween: a sequence inside another sequence cannot change");
            return false;
        }
        double full = 0;
        if (t) {
            // A tween has one parent at most, and a sequence that has a parent refuses changes
            // itself, so sequences cannot end up containing each other.
            if (t.get() == this || t->killed || t->parent || t->begun) {
                Log("Tween: only a new, free tween can go into a sequence");
                return false;
            }
            // This comes before Full() is read, because the timeline needs a finite length.
            if (!t->Finite()) {
                Log("Tween: an endless tween inside a sequence plays one loop");
                t->loops = 1;
            }
            t->parent = this;
            t->playing = true;
            full = t->Full();
            TweenManager::Get().MarkDirty();
        }
        items.push_back({at, std::move(t), std::move(cb)});
        lastAddedAt = at;
        // The timeline grows only when the new item ends beyond it. In a 3 second sequence, a 1
        // second tween at 0.5 leaves 3, while one at 2.5 makes it 3.5.
        duration = static_cast<float>(std::max(static_cast<double>(duration), at + full));
        return true;
    }
    void Shift(double by) {
        for (auto& it : items) it.at += by;
        duration += static_cast<float>(by);
    }

    void Begin() override {
        // The sort is stable, so items with the same time keep their order in the list. MoveTo
        // needs ascending times, as it stops at the first item beyond p.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
        seqPos_ = -1;
        seqLoop_ = 0;
    }

    void Apply(double local, int loopIndex) override {
        // Odd yoyo loops run the timeline backwards: with a duration of 4, local 1 becomes 3.
        double p = (loopType == LoopType::Yoyo && (loopIndex & 1)) ? duration - local : local;
        if (ease != Ease::Linear && duration > 0) p = duration * Evaluate(ease, static_cast<float>(p / duration));
        // Other loop types jump from the end to the start, so the children are put back first; a
        // yoyo loop turns round where it stands.
        if (loopIndex > seqLoop_ && loopType != LoopType::Yoyo) RewindChildren();
        seqLoop_ = loopIndex;
        MoveTo(p);
    }

    void RewindValues() override {
        if (!begun) return;
        RewindChildren();
        seqLoop_ = 0;
    }

    void KillChildren() override {
        for (auto& it : items)
            if (it.tween && !it.tween->killed) {
                // Raising gen makes a MoveTo that is still running in this child stop after its
                // current step.
                it.tween->killed = true;
                it.tween->playing = false;
                ++it.tween->gen;
                it.tween->KillChildren();
            }
    }

    void Release() override {
        TweenCore::Release();
        for (auto& it : items)
            if (it.tween) it.tween->Release();
        items.clear();
    }

private:
    // Children in reverse order, so the earliest one writes its start values last.
    void RewindChildren() {
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->tween && !it->tween->killed && it->tween->Alive()) it->tween->RewindState();
        seqPos_ = -1;  // callbacks at 0 fire again
    }

    void MoveTo(double p) {
        // A callback or a child's update may kill this sequence, and Release clears items. Each
        // such call is therefore followed by a check that leaves before the list is touched again.
        const std::uint32_t g = gen;
        if (p >= seqPos_) {
            for (auto& it : items) {
                if (it.at > p) break;
                if (!it.tween) {
                    // A callback fires when its time lies after the last position and not beyond
                    // p. Starting from -1 lets one at 0 fire; moving backwards fires none.
                    if (it.at > seqPos_ && it.callback) {
                        Fire(it.callback);
                        if (killed || gen != g) return;
                    }
                    continue;
                }
                TweenCore& c = *it.tween;
                double t = p - it.at - c.delay;
                if (t < 0 || c.killed) continue;
                // A large step can pass the child's end, so the time is capped to leave the child
                // on its final state.
                t = std::min(t, c.Total());
                if (c.begun && c.pos == t) continue;  // finished earlier, or no change
                c.GotoChild(t);
                if (killed || gen != g) return;
            }
        } else {
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                if (!it->tween || it->at > seqPos_) continue;
                TweenCore& c = *it->tween;
                if (!c.begun || c.killed) continue;
                const double t = std::clamp(p - it->at - c.delay, 0.0, c.Total());
                if (c.pos == t) continue;
                c.GotoChild(t);
                if (killed || gen != g) return;
            }
        }
        seqPos_ = p;
    }

    double seqPos_ = -1;  // where the children were last put; -1 before the first update
    int seqLoop_ = 0;
};

SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& c) {
    if (!c || c->killed) return nullptr;
    if (!c->IsSequence()) {
        Log("Tween: sequence call on a tween that is not a sequence");
        return nullptr;
    }
    // The cast relies on SequenceCore being the only core whose IsSequence returns true.
    return static_cast<SequenceCore*>(c.get());
}
}  // namespace

Tween Tween::Sequence() { return Adopt(std::make_shared<SequenceCore>()); }

Tween& Tween::Append(Tween t) {
    if (auto* s = AsSequence(core_); s && t.core_) s->Add(s->duration, t.core_, nullptr);
    return *this;
}
Tween& Tween::Join(Tween t) {
    if (auto* s = AsSequence(core_); s && t.core_) {
        // The tween starts together with the item added last, which may be a callback. After
        // appending 2 seconds and then 1 second, Join starts at 2.
        double at = s->items.empty() ? 0 : s->lastAddedAt;
        s->Add(at, t.core_, nullptr);
    }
    return *this;
}
Tween& Tween::Insert(float at, Tween t) {
    if (auto* s = AsSequence(core_); s && t.core_) s->Add(std::max(0.f, at), t.core_, nullptr);
    return *this;
}
Tween& Tween::Prepend(Tween t) {
    // Add refuses these cases too, but Shift runs before it, so they are tested first to keep a
    // refused tween from moving the other items.
    if (auto* s = AsSequence(core_); s && t.core_ && !s->begun && !s->parent && !t.core_->killed &&
                                     !t.core_->parent && !t.core_->begun && t.core_ != core_) {
        // Add cuts an endless tween to one loop, so its length here is the delay plus one
        // duration.
        const double full = t.core_->Finite() ? t.core_->Full() : t.core_->delay + t.core_->duration;
        s->Shift(full);
        // The new item goes to the front of the list, so it still comes first when its length is 0
        // and others share time 0.
        if (s->Add(0, t.core_, nullptr)) std::rotate(s->items.rbegin(), s->items.rbegin() + 1, s->items.rend());
    }
    return *this;
}
Tween& Tween::AppendInterval(float seconds) {
    // No item is stored for the gap; the next Append simply starts at the later end.
    if (auto* s = AsSequence(core_); s && !s->begun && !s->parent) s->duration += std::max(0.f, seconds);
    return *this;
}
Tween& Tween::PrependInterval(float seconds) {
    if (auto* s = AsSequence(core_); s && !s->begun && !s->parent) s->Shift(std::max(0.f, seconds));
    return *this;
}
Tween& Tween::AppendCallback(std::function<void()> fn) {
    if (auto* s = AsSequence(core_); s && fn) s->Add(s->duration, nullptr, std::move(fn));
    return *this;
}
Tween& Tween::InsertCallback(float at, std::function<void()> fn) {
    if (auto* s = AsSequence(core_); s && fn) s->Add(std::max(0.f, at), nullptr, std::move(fn));
    return *this;
}

}  // namespace engine
