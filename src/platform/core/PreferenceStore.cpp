/*
 * Holds typed preferences in a map and loads and saves them as JSON. The process-wide store sits
 * in one replaceable slot, which starts in memory and goes back to that on a process reset. Reads
 * look only at the map; changes mark it dirty until a save succeeds. The file-backed store fills
 * the map once, in its constructor, and Save rewrites the whole file from it.
 */
#include "platform/core/PreferenceStore.h"

#include <cmath>
#include <optional>

#include "platform/core/AtomicFile.h"
#include "platform/core/BoundedJson.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace Engine {

namespace {
std::shared_ptr<PreferenceStore>& storeSlot() {
    static std::shared_ptr<PreferenceStore> s = std::make_shared<MemoryPreferenceStore>();
    return s;
}
// Registers during static initialisation; the null makes Set build a new, empty in-memory store.
[[maybe_unused]] const bool kStoreReset = ProcessState::OnReset("preference store", [] { PreferenceStore::Set(nullptr); });
} // namespace

PreferenceStore& PreferenceStore::Get() { return *storeSlot(); }
// The slot drops its share of the old store here, so a reference taken earlier from Get() may
// dangle unless another owner keeps that store alive.
void PreferenceStore::Set(std::shared_ptr<PreferenceStore> store) {
    storeSlot() = store ? std::move(store) : std::make_shared<MemoryPreferenceStore>();
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // Kinds are matched exactly and not converted: after SetFloat("x", 5), GetInt("x", 1) gives 1.
    auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void PreferenceStore::set(const std::string& key, Value v) {
    values_[key] = std::move(v);
    dirty_ = true;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

// File format: {"key": {"int": 5}, "other": {"float": 0.5}, "name": {"string": "x"}}
FilePreferenceStore::FilePreferenceStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

// Fills values_ directly rather than through set(), so a freshly loaded store is not dirty. A
// missing file leaves it empty and undamaged.
void FilePreferenceStore::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::string error;
    auto text = AtomicFile::Read(file_, &error);
    std::optional<Json> parsed;
    if (text) {
        auto r = BoundedJson::Parse(*text, file_.string());
        if (r && !r.doc->is_object()) r.error = file_.string() + ": not an object of entries";
        else if (r) parsed = std::move(r.doc);
        error = r.error;
    }
    // Covers a failed read, a failed parse and a top level that is not an object. Moving the file
    // aside keeps its content out of the way of the next Save.
    if (!parsed) {
        auto aside = AtomicFile::MoveAside(file_);
        Log::error("Preference store unreadable ({}); moved aside to {}, starting empty", error,
                   aside ? aside->string() : std::string("(could not move)"));
        damaged_ = true;
        return;
    }
    const Json& doc = *parsed;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        // The single member's name states the kind, which keeps the int 1 and the float 1 apart.
        if (!v.is_object() || v.size() != 1) {
            Log::warn("Preference store {}: entry '{}' is malformed and was skipped", file_.string(), it.key());
            continue;
        }
        if (v.contains("int") && v["int"].is_number_integer()) {
            int64_t x = v["int"].get<int64_t>();
            // An int such as 3000000000 is left out, so reads of that key give the default.
            if (x >= INT32_MIN && x <= INT32_MAX) values_[it.key()] = static_cast<int32_t>(x);
        } else if (v.contains("float") && v["float"].is_number() && std::isfinite(static_cast<float>(v["float"].get<double>()))) {
            // Outside the float range it would be saved as null and lost: skipped here instead.
            values_[it.key()] = static_cast<float>(v["float"].get<double>());
        } else if (v.contains("string") && v["string"].is_string()) {
            values_[it.key()] = v["string"].get<std::string>();
        } else {
            Log::warn("Preference store {}: entry '{}' is malformed and was skipped", file_.string(), it.key());
        }
    }
}

bool FilePreferenceStore::Save() {
    // Starts as an object so that an empty store is written as {} and not as null, which load()
    // would reject.
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int32_t>(&v)) doc[k] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&v)) doc[k] = {{"float", *f}};
        else doc[k] = {{"string", std::get<std::string>(v)}};
    }
    // A failed write leaves dirty_ as it was, so the changes still count as pending.
    if (!AtomicFile::Write(file_, doc.dump(1))) return false;
    dirty_ = false;
    return true;
}

} // namespace Engine
