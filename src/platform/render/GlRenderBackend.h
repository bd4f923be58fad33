#pragma once
// OpenGL 3.3 core backend (through libepoxy). Needs a current context when it is
// created, used and destroyed. One vertex buffer, index buffer and vertex array
// per mesh; textures uploaded from Texture2D and refreshed when their version moves.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/RenderBackend.h"

namespace Engine {

class GlRenderBackend : public RenderBackend {
public:
    // nullptr (with the reason in `error`) when the context lacks what we need.
    static std::unique_ptr<GlRenderBackend> Create(std::string& error);
    ~GlRenderBackend() override;

    const char* name() const override { return "opengl"; }
    void BeginFrame(int width, int height) override;
    void BeginCamera(const CameraPass& pass) override;
    void Draw(const CameraPass& pass, PassKind kind, std::span<const DrawItem> items) override;
    void DrawOverlay(const DrawList2D& list, int width, int height) override;
    // Draws a speck with every pass, shading kind, sampling and overlay mode the
    // game uses, so the driver compiles them now; the frame's clear covers it.
    void WarmUp(int width, int height) override;
    void EndFrame() override;
    bool ReadPixels(Texture2D& out) override;

    struct Impl;
private:
    explicit GlRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace Engine
