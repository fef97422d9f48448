// Multicast callbacks for game events.
//
// The subscriber list is copy-on-write: subscribing or unsubscribing swaps in
// a new list, and a raise walks the list it started with. So a handler may
// remove itself or anyone else (or add handlers) while the event is being
// raised without upsetting the raise in progress. Handlers run in the order
// they were added; raising an event nobody listens to does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lantern {

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    // `owner` lets a component drop every handler it added in one call.
    Token subscribe(Handler handler, const void* owner = nullptr) {
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        const Token token = nextToken_++;
        next->push_back({token, owner, std::move(handler)});
        list_ = std::move(next);
        return token;
    }
    // Returns whether the handler was there.
    bool unsubscribe(Token token) {
        return removeIf([token](const Entry& e) { return e.token == token; }) > 0;
    }
    // Removes every handler added for `owner`; returns how many.
    int unsubscribeOwner(const void* owner) {
        if (!owner)
            return 0;
        return removeIf([owner](const Entry& e) { return e.owner == owner; });
    }
    void clear() { list_.reset(); }

    bool hasSubscribers() const { return list_ && !list_->empty(); }
    std::size_t subscriberCount() const { return list_ ? list_->size() : 0; }

    void raise(Args... args) const {
        std::shared_ptr<const List> snapshot = list_;
        if (!snapshot)
            return;
        for (const Entry& e : *snapshot)
            e.handler(args...);
    }

  private:
    struct Entry {
        Token token;
        const void* owner;
        Handler handler;
    };
    using List = std::vector<Entry>;

    template <class Pred>
    int removeIf(Pred pred) {
        if (!list_)
            return 0;
        auto next = std::make_shared<List>();
        next->reserve(list_->size());
        int removed = 0;
        for (const Entry& e : *list_) {
            if (pred(e))
                ++removed;
            else
                next->push_back(e);
        }
        if (removed > 0)
            list_ = next->empty() ? nullptr : std::move(next);
        return removed;
    }

    std::shared_ptr<const List> list_;
    Token nextToken_ = 1;
};

}  // namespace lantern
