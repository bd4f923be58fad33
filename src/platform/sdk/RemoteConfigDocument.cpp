/*
 * Turns remote configuration text into typed objects in three steps. Parse yields a JSON object
 * whatever the input, Merge lays one document over another, and FillFields copies a section's
 * values into an object's registered fields. Bad input is logged and skipped at the smallest level
 * possible, so the defaults survive around it.
 */
#include "platform/sdk/RemoteConfigDocument.h"

#include "platform/core/BoundedJson.h"

namespace Engine {

Json RemoteConfigDocument::Parse(const std::string& text, const std::string& source) {
    auto parsed = BoundedJson::Parse(text, "Remote config " + source);
    if (!parsed) {
        Log::warn("{}; ignored", parsed.error);
        return Json::object();
    }
    Json doc = std::move(*parsed.doc);
    if (!doc.is_object()) {
        Log::warn("Remote config {}: expected an object of items, found {}; ignored", source, jsonKindName(doc));
        return Json::object();
    }
    // Items of the wrong kind are only reported here and stay in the document; Merge skips them in
    // an overlay and FillFields ignores them.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!it.value().is_object())
            Log::warn("Remote config {}: item '{}' is {} instead of an object; ignored", source, it.key(),
                      jsonKindName(it.value()));
    return doc;
}

// Merges key by key inside each item, not item by item. A base of {"A":{"x":1,"y":2}} with an
// overlay of {"A":{"x":5}} gives {"A":{"x":5,"y":2}}. Deeper values are replaced whole.
Json RemoteConfigDocument::Merge(const Json& base, const Json& overlay) {
    Json out = base.is_object() ? base : Json::object();
    if (!overlay.is_object()) return out;
    for (auto it = overlay.begin(); it != overlay.end(); ++it) {
        if (!it.value().is_object()) continue;
        Json& section = out[it.key()];
        // Covers both an item new to the base, which indexing creates as null, and a base item of
        // the wrong kind.
        if (!section.is_object()) section = Json::object();
        for (auto f = it.value().begin(); f != it.value().end(); ++f) section[f.key()] = f.value();
    }
    return out;
}

void RemoteConfigDocument::FillFields(const TypeInfo& info, void* obj, const Json& section, Copier copy,
                                      std::shared_ptr<void> (*makeProbe)()) {
    if (!section.is_object()) return;  // reported by Parse
    auto probe = makeProbe();
    for (auto it = section.begin(); it != section.end(); ++it) {
        const FieldInfo* field = info.field(it.key());
        if (!field) {
            Log::warn("Remote config: {} has no key '{}'; ignored", info.name, it.key());
            continue;
        }
        // Read into a scratch copy first, so a mistyped value leaves the default
        // untouched; the reader's complaint becomes one warning.
        copy(probe.get(), obj);
        LoadContext ctx;
        ctx.file = "remote config";
        ctx.component = info.name;
        {
            // Silences the reader for the trial only; failures are still counted in ctx and
            // reported below.
            ScopedLogCapture quiet;
            field->read(probe.get(), it.value(), ctx);
        }
        // Deferred work counts as failure too: a value must be complete after a single read to be
        // accepted.
        if (ctx.errors > 0 || !ctx.deferred.empty()) {
            Log::warn("Remote config: key '{}' of {} has the wrong type ({}); default kept", it.key(), info.name,
                      jsonKindName(it.value()));
            continue;
        }
        // Only a value that passed the trial reaches the real object, so a rejected key never
        // leaves it half written.
        field->read(obj, it.value(), ctx);
    }
}

} // namespace Engine
