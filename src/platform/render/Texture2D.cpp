/*
 * Keeps RGBA8 pixels in one flat array and moves them to and from PNG through stb. Loading reads
 * the file, then decodes the bytes; saving encodes to memory, then writes the file. Rows run
 * bottom-up in the array, so both directions ask stb to flip. Fill raises the version itself,
 * while SetPixel leaves that to a later Apply.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Engine {

namespace {
// Clamps, then adds 0.5 so the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 2.0 gives
// 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
} // namespace

Texture2D::Texture2D(int width, int height, Color fill)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(static_cast<size_t>(width_) * height_ * 4) {
    Fill(fill);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes per pixel, row by row: at width 8, pixel (3, 2) starts at (2 * 8 + 3) * 4 = 76.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Writes outside the texture are dropped, whereas GetPixel clamps to the nearest edge pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void Texture2D::Fill(Color c) {
    uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, &pixels_[i]);
    ++version_;
}

std::shared_ptr<Texture2D> Texture2D::DecodePng(const std::vector<uint8_t>& bytes, const std::string& what) {
    int w = 0, h = 0, n = 0;
    // The upper bound keeps the size within the int that stb takes.
    if (bytes.empty() || bytes.size() > (1u << 30)) {
        Log::error("Cannot read image {}: empty or too large", what);
        return nullptr;
    }
    // PNG stores the top row first; the flip puts the bottom row at index 0. It is a global stb
    // setting, so it is set before each decode.
    stbi_set_flip_vertically_on_load(1);
    // The final 4 makes stb expand the output to RGBA whatever the file holds; n only receives the
    // file's own channel count.
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        Log::error("Cannot read image {}: {}", what, stbi_failure_reason());
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>(w, h);
    std::copy(data, data + static_cast<size_t>(w) * h * 4, t->pixels_.begin());
    stbi_image_free(data);
    t->name = what;
    return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::filesystem::path& file) {
    auto text = AtomicFile::Read(file);
    if (!text) {
        Log::error("Cannot read image {}: no such file", file.string());
        return nullptr;
    }
    return DecodePng(std::vector<uint8_t>(text->begin(), text->end()), file.string());
}

std::vector<uint8_t> Texture2D::EncodePng() const {
    std::vector<uint8_t> out;
    stbi_flip_vertically_on_write(1);
    // stb may call the writer several times, so each chunk is appended to the vector.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, width_, height_, 4, pixels_.data(), width_ * 4);
    return out;
}

bool Texture2D::SavePng(const std::filesystem::path& file) const {
    auto bytes = EncodePng();
    if (bytes.empty()) return false;
    return AtomicFile::Write(file, std::string(bytes.begin(), bytes.end()));
}

std::shared_ptr<Texture2D> Texture2D::Placeholder() {
    static std::shared_ptr<Texture2D> t = [] {
        auto p = std::make_shared<Texture2D>(8, 8);
        // Halving the coordinates makes 2x2 blocks: (0, 0) is black, (2, 0) magenta, (2, 2) black
        // again.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) p->SetPixel(x, y, ((x / 2 + y / 2) % 2) ? Color(1, 0, 1) : Color(0, 0, 0));
        p->filterPoint = true;
        p->name = "placeholder";
        return p;
    }();
    return t;
}

std::shared_ptr<Texture2D> Texture2D::White() {
    // One shared instance, so a change to its pixels shows for every holder.
    static std::shared_ptr<Texture2D> t = std::make_shared<Texture2D>(1, 1, Color(1, 1, 1, 1));
    return t;
}

} // namespace Engine
