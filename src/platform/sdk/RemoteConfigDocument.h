#pragma once
// The remote configuration as the local publisher SDK keeps it: one JSON object
// with a section per remote item, named after the item's type:
//   {"RemoteSettingsConfig": {"robber": true}, "AdsSettingsConfig": {"timeBetweenInterstitials": 45}}
// Items are filled by field name; a key the item does not have, or a value of the
// wrong kind, is a warning naming the key, and the item keeps its default there.
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace Engine {

class RemoteConfigDocument {
public:
    // Parses a configuration text; anything but a JSON object is a warning and
    // gives an empty document.
    static Json Parse(const std::string& text, const std::string& source);
    // `overlay` over `base`: sections merge key by key, the overlay's values win.
    static Json Merge(const Json& base, const Json& overlay);

    template <class T> static T Fill(const Json& doc) {
        T out{};
        const TypeInfo& info = Registry::typeOf<T>();
        if (!doc.is_object() || !doc.contains(info.name)) return out;
        FillFields(info, &out, doc[info.name], [](void* probeTarget, const void* src) {
            *static_cast<T*>(probeTarget) = *static_cast<const T*>(src);
        }, []() -> std::shared_ptr<void> { return std::make_shared<T>(); });
        return out;
    }

private:
    using Copier = void (*)(void*, const void*);
    static void FillFields(const TypeInfo& info, void* obj, const Json& section, Copier copy,
                           std::shared_ptr<void> (*makeProbe)());
};

} // namespace Engine
