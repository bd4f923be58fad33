#pragma once
// A texture as the game sees it: RGBA8 pixels on the CPU with read/write access.
// The renderer uploads it when `version()` changes; headless runs never do.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Engine {

class Texture2D {
public:
    Texture2D(int width, int height, Color fill = {1, 1, 1, 1});
    int width() const { return width_; }
    int height() const { return height_; }

    Color GetPixel(int x, int y) const;  // clamped to the edges; (0,0) is the bottom-left
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // rows bottom-up, RGBA8
    std::vector<uint8_t>& mutablePixels() { ++version_; return pixels_; }
    void Apply() { ++version_; }  // after SetPixel calls, so the renderer re-uploads
    uint64_t version() const { return version_; }

    bool filterPoint = false;  // nearest-neighbour sampling (pixel art, drawing board)
    bool repeat = false;       // wrap instead of clamping (scrolling textures)
    std::string name;

    // PNG, via stb. LoadPng returns nullptr (after logging) on a missing or bad file.
    static std::shared_ptr<Texture2D> LoadPng(const std::filesystem::path& file);
    static std::shared_ptr<Texture2D> DecodePng(const std::vector<uint8_t>& bytes, const std::string& what);
    std::vector<uint8_t> EncodePng() const;
    bool SavePng(const std::filesystem::path& file) const;
    // The magenta-black checker shown where a texture could not be loaded.
    static std::shared_ptr<Texture2D> Placeholder();
    static std::shared_ptr<Texture2D> White();

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

} // namespace Engine
