#pragma once
// The fonts texts draw with: a fallback chain searched per character, so one
// text can mix Latin, Arabic, Hebrew, Thai, Devanagari and CJK. The default
// chain uses the Noto fonts from /usr/share/fonts with DejaVu last; a missing
// file is logged and skipped, and with no font at all texts draw box glyphs.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Font.h"

namespace Engine {

struct FontFile {
    std::filesystem::path file;
    int faceIndex = 0;
};

class FontLibrary {
public:
    explicit FontLibrary(const std::vector<FontFile>& chain);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The process-wide default chain, loaded on first use.
    static FontLibrary& Default();
    static std::vector<FontFile> DefaultChain();
    // A chain whose first font is `file` (a path, absolute or under the content
    // folder), then the default chain; cached by name. "" is the default.
    static FontLibrary& Named(const std::string& file);

    int fontCount() const { return static_cast<int>(fonts_.size()); }
    bool empty() const { return fonts_.empty(); }
    Font& font(int index) const { return *fonts_.at(static_cast<size_t>(index)); }
    // The first font of the chain holding the character; 0 when none does
    // (its missing-glyph box then shows). -1 when the chain is empty.
    int FontFor(uint32_t codepoint) const;
    FT_LibraryRec_* freetype() const { return ft_; }
    uint32_t id() const { return id_; }  // unique per library, for glyph caches

private:
    FT_LibraryRec_* ft_ = nullptr;
    std::vector<std::unique_ptr<Font>> fonts_;
    uint32_t id_ = 0;
};

} // namespace Engine
