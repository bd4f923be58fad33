/*
 * Appends vertices and indices to the draw list and counts them on its last command. AddQuad and
 * AddFan first call useCommand, which keeps that command or opens a new one, so the indices of one
 * command stay contiguous and the drawing order is the order of the calls.
 */
#include "platform/ui/UiMeshBuilder.h"

namespace Engine {

void UiMeshBuilder::useCommand(const std::shared_ptr<Texture2D>& texture, bool alphaTexture) {
    auto& cmds = list_.commands;
    if (!cmds.empty()) {
        auto& c = cmds.back();
        // The rectangle counts only while clipping; a leftover clipRect_ does not split a batch.
        if (c.texture == texture && c.alphaTexture == alphaTexture && c.clip == clip_ && (!clip_ || c.clipRect == clipRect_)) return;
    }
    DrawCmd2D c;
    c.texture = texture;
    c.alphaTexture = alphaTexture;
    c.clip = clip_;
    c.clipRect = clipRect_;
    c.firstIndex = static_cast<uint32_t>(list_.indices.size());
    cmds.push_back(std::move(c));
}

void UiMeshBuilder::AddQuad(const std::shared_ptr<Texture2D>& texture, bool alphaTexture, const Vector2 pos[4], const Vector2 uv[4], uint32_t rgba) {
    if (clip_) {
        // Wholly outside the clip: skip it (long scroll lists).
        float minX = pos[0].x, maxX = pos[0].x, minY = pos[0].y, maxY = pos[0].y;
        for (int i = 1; i < 4; ++i) { minX = std::min(minX, pos[i].x); maxX = std::max(maxX, pos[i].x); minY = std::min(minY, pos[i].y); maxY = std::max(maxY, pos[i].y); }
        // Returns before useCommand, so a skipped quad opens no empty command. A quad that just
        // touches the edge is kept.
        if (maxX < clipRect_.x || minX > clipRect_.x + clipRect_.width || maxY < clipRect_.y || minY > clipRect_.y + clipRect_.height) return;
    }
    useCommand(texture, alphaTexture);
    const uint32_t base = static_cast<uint32_t>(list_.vertices.size());
    for (int i = 0; i < 4; ++i) list_.vertices.push_back({pos[i].x, pos[i].y, uv[i].x, uv[i].y, rgba});
    // Two triangles share the diagonal from corner 0 to corner 2: with base 8 the indices are 8,
    // 9, 10 and 8, 10, 11.
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + k);
    list_.commands.back().indexCount += 6;
}

void UiMeshBuilder::AddFan(const std::shared_ptr<Texture2D>& texture, const Vector2* pos, const Vector2* uv, int count, uint32_t rgba) {
    if (count < 3) return;
    useCommand(texture, false);
    const uint32_t base = static_cast<uint32_t>(list_.vertices.size());
    for (int i = 0; i < count; ++i) list_.vertices.push_back({pos[i].x, pos[i].y, uv[i].x, uv[i].y, rgba});
    // A fan of n points gives n - 2 triangles: 5 points give (0,1,2), (0,2,3), (0,3,4), 9 indices.
    for (int i = 1; i + 1 < count; ++i) {
        list_.indices.push_back(base);
        list_.indices.push_back(base + static_cast<uint32_t>(i));
        list_.indices.push_back(base + static_cast<uint32_t>(i) + 1);
        list_.commands.back().indexCount += 3;
    }
}

} // namespace Engine
