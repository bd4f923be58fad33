#pragma once
// The sun: a directional light shining along its transform's +z, with the sky
// and ground ambient and soft blob shadows on the floor plane.
//   {"type":"Light","color":"#fff4e0","intensity":1,"shadows":"Blob"}
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Engine {

enum class LightShadows { None, Blob };

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::LightShadows, {{"None", Engine::LightShadows::None}, {"Blob", Engine::LightShadows::Blob}})

namespace Engine {

class Light : public Component {
public:
    Color color = Color::fromHex(0xfff6ea);
    float intensity = 1;
    Color skyAmbient = Color::fromHex(0xc9d8ea);
    Color groundAmbient = Color::fromHex(0x9c8f86);
    LightShadows shadows = LightShadows::Blob;
    float shadowStrength = 0.3f;    // darkness at the middle of a blob
    float shadowPlaneHeight = 0;    // the floor the blobs lie on

    static void Fields(FieldList<Light>& f) {
        f("color", &Light::color)("intensity", &Light::intensity)("skyAmbient", &Light::skyAmbient)
         ("groundAmbient", &Light::groundAmbient)("shadows", &Light::shadows)("shadowStrength", &Light::shadowStrength)
         ("shadowPlaneHeight", &Light::shadowPlaneHeight);
    }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
