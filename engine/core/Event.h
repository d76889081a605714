#pragma once
// Multicast callback. Raising walks a snapshot, so handlers may add or remove handlers (themselves
// included) while it is raised: the change applies to the next raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // `key` identifies the handler for Remove(key) (usually the subscriber's address).
    EventToken Add(Handler h, const void* key = nullptr) {
        auto next = std::make_shared<List>(list_ ? *list_ : List{});
        next->push_back({++lastToken_, key, std::move(h)});
        list_ = std::move(next);
        return lastToken_;
    }
    // Like a multicast remove: drops the most recently added handler with that token or key; absent does nothing.
    void Remove(EventToken token) {
        RemoveLastIf([token](const Entry& e) { return e.token == token; });
    }
    void Remove(const void* key) {
        if (key) RemoveLastIf([key](const Entry& e) { return e.key == key; });
    }
    void Clear() { list_.reset(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }
    bool Contains(const void* key) const {
        if (!list_) return false;
        for (auto& e : *list_)
            if (e.key == key) return true;
        return false;
    }

    void operator()(Args... args) const { Invoke(args...); }
    void Invoke(Args... args) const {
        auto snapshot = list_;
        if (!snapshot) return;
        for (auto& e : *snapshot) e.handler(args...);
    }

private:
    struct Entry {
        EventToken token;
        const void* key;
        Handler handler;
    };
    using List = std::vector<Entry>;

    template <class Pred>
    void RemoveLastIf(Pred pred) {
        if (!list_) return;
        for (auto i = list_->size(); i-- > 0;) {
            if (pred((*list_)[i])) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const List> list_;
    EventToken lastToken_ = 0;
};

}  // namespace engine
