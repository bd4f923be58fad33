/*
 * Builds an ordered chain of loaded fonts and picks, for a character, the first font that can show
 * it. The constructor starts a FreeType instance of its own and keeps the files that load, so
 * positions in the loaded list can differ from those in the requested chain. Libraries got through
 * Default and Named are function statics that live until the process ends.
 */
#include "platform/text/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>

#include "platform/core/Content.h"
#include "platform/core/Log.h"

namespace Engine {

namespace {
// Counts up from 1. The glyph atlas puts the id in its cache keys, so that font 0 of one library
// is not mistaken for font 0 of another.
uint32_t nextLibraryId() {
    static uint32_t n = 0;
    return ++n;
}
} // namespace

FontLibrary::FontLibrary(const std::vector<FontFile>& chain) : id_(nextLibraryId()) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::error("text: FreeType failed to start; texts draw as boxes");
        return;
    }
    ft_ = lib;
    for (auto& f : chain)
        if (auto font = Font::Load(ft_, f.file, f.faceIndex)) fonts_.push_back(std::move(font));
    if (fonts_.empty()) Log::error("text: no font could be loaded; texts draw as boxes");
    else if (!chain.empty() && fonts_.front()->name() != chain.front().file.filename().string() + (chain.front().faceIndex ? "#" + std::to_string(chain.front().faceIndex) : ""))
        Log::warn("text: first font {} unavailable, falling back to {}", chain.front().file.string(), fonts_.front()->name());
}

FontLibrary::~FontLibrary() {
    // FT_Done_FreeType also frees faces still open, so fonts destroyed after it would release
    // theirs a second time.
    fonts_.clear();  // faces before the library
    if (ft_) FT_Done_FreeType(ft_);
}

std::vector<FontFile> FontLibrary::DefaultChain() {
    const std::filesystem::path tt = "/usr/share/fonts/truetype", ot = "/usr/share/fonts/opentype";
    return {
        {tt / "noto/NotoSans-Regular.ttf"},            // Latin, Cyrillic, Greek, Vietnamese
        {tt / "noto/NotoSansArabic-Regular.ttf"},
        {tt / "noto/NotoSansHebrew-Regular.ttf"},
        {tt / "noto/NotoSansThai-Regular.ttf"},
        {tt / "noto/NotoSansDevanagari-Regular.ttf"},
        {ot / "noto/NotoSansCJK-Regular.ttc", 0},      // Japanese, Korean, Chinese (JP forms)
        {tt / "dejavu/DejaVuSans.ttf"},                // last resort for anything else
    };
}

FontLibrary& FontLibrary::Default() {
    static FontLibrary lib(DefaultChain());
    return lib;
}

FontLibrary& FontLibrary::Named(const std::string& file) {
    if (file.empty()) return Default();
    static std::map<std::string, std::unique_ptr<FontLibrary>> cache;
    // operator[] adds an empty slot on the first request; later requests for the same spelling
    // find it filled. A relative and an absolute path to one file make two libraries.
    auto& slot = cache[file];
    if (!slot) {
        std::filesystem::path p = file;
        if (p.is_relative()) p = Resources::Root() / p;
        auto chain = DefaultChain();
        chain.insert(chain.begin(), FontFile{p});
        slot = std::make_unique<FontLibrary>(chain);
    }
    return *slot;
}

int FontLibrary::FontFor(uint32_t cp) const {
    if (fonts_.empty()) return -1;
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i]->HasGlyph(cp)) return static_cast<int>(i);
    return 0;
}

} // namespace Engine
