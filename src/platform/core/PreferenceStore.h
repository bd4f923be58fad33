#pragma once
// The key-value preference store of ints, floats and strings. A read of a
// missing key, or of a key stored as another kind, gives the default.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace Engine {

class PreferenceStore {
public:
    using Value = std::variant<int32_t, float, std::string>;
    virtual ~PreferenceStore() = default;

    int32_t GetInt(const std::string& key, int32_t def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    void SetInt(const std::string& key, int32_t v) { set(key, v); }
    void SetFloat(const std::string& key, float v) { set(key, v); }
    void SetString(const std::string& key, const std::string& v) { set(key, v); }
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes pending changes to the backing store (no-op in memory).
    virtual bool Save() { dirty_ = false; return true; }
    bool dirty() const { return dirty_; }
    const std::map<std::string, Value>& values() const { return values_; }

    // The store the game uses; tests swap in an in-memory one.
    static PreferenceStore& Get();
    static void Set(std::shared_ptr<PreferenceStore> store);

protected:
    void set(const std::string& key, Value v);
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

class MemoryPreferenceStore : public PreferenceStore {};

// Kept as JSON ("prefs.json" in the data folder), written atomically.
class FilePreferenceStore : public PreferenceStore {
public:
    explicit FilePreferenceStore(std::filesystem::path file);
    bool Save() override;
    const std::filesystem::path& file() const { return file_; }
    // The file was there but could not be read (it was moved aside).
    bool damaged() const { return damaged_; }
private:
    void load();
    std::filesystem::path file_;
    bool damaged_ = false;
};

} // namespace Engine
