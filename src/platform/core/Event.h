#pragma once
// Multicast callbacks with zero or one argument. A handler may add or remove
// itself or others during dispatch: removed handlers are not called again in
// that dispatch; handlers added during dispatch are first called on the next one.
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

using EventToken = uint64_t;

template <class... Args>
class Event {
    static_assert(sizeof...(Args) <= 1, "events carry zero or one argument");
public:
    using Handler = std::function<void(Args...)>;

    EventToken add(Handler h) {
        EventToken t = ++nextToken_;
        handlers_.push_back({t, std::move(h)});
        return t;
    }
    EventToken operator+=(Handler h) { return add(std::move(h)); }
    void remove(EventToken token) {
        for (auto& e : handlers_)
            if (e.token == token) e.token = 0;
        if (depth_ == 0) compact();
    }
    void operator-=(EventToken token) { remove(token); }
    void clear() {
        for (auto& e : handlers_) e.token = 0;
        if (depth_ == 0) compact();
    }
    bool empty() const {
        for (const auto& e : handlers_)
            if (e.token) return false;
        return true;
    }
    size_t size() const {
        size_t n = 0;
        for (const auto& e : handlers_) n += e.token != 0;
        return n;
    }

    void invoke(Args... args) {
        ++depth_;
        const size_t n = handlers_.size();
        for (size_t i = 0; i < n; ++i) {
            if (handlers_[i].token == 0) continue;
            // Copy: the handler may clear or grow the list while it runs.
            Handler h = handlers_[i].fn;
            h(args...);
        }
        if (--depth_ == 0) compact();
    }
    void operator()(Args... args) { invoke(args...); }

private:
    struct Entry { EventToken token; Handler fn; };
    void compact() {
        std::erase_if(handlers_, [](const Entry& e) { return e.token == 0; });
    }
    std::vector<Entry> handlers_;
    EventToken nextToken_ = 0;
    int depth_ = 0;
};

} // namespace Engine
