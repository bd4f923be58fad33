#pragma once
// A sprite or a plain-coloured rectangle; "Filled" images show a part of
// themselves (progress bars, radial timers) by fillAmount.
#include "platform/core/Registry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    std::string sprite;          // content path of a PNG; "" = plain colour
    Vector4 spriteRect{0, 0, 0, 0};  // x, y, width, height in pixels; zero = whole texture
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;          // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    bool preserveAspect = false;
    static void Fields(FieldList<Image>& f);

    void SetSprite(Sprite s);
    const Sprite& GetSprite();

    void Populate(UiMeshBuilder& mesh, RectTransform& rect, float alpha) override;
    void ComputeSizes(RectTransform& rect, LayoutSizes& sizes) override;

private:
    Sprite sprite_;
    std::string loadedPath_;
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::ImageType, {{"Simple", Engine::ImageType::Simple}, {"Filled", Engine::ImageType::Filled}})
BOUTIQUE_ENUM_NAMES(Engine::FillMethod, {{"Horizontal", Engine::FillMethod::Horizontal}, {"Vertical", Engine::FillMethod::Vertical}, {"Radial360", Engine::FillMethod::Radial360}})
