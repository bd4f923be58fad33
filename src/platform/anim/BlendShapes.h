#pragma once
// Named expression weights of a face (0 = off, `fullWeight` = fully on), set at
// once or blended toward a target over time. Our faces are built from
// primitives, so a FaceRig turns these weights into poses of the face parts.
// Default shapes: 0 "Happy", 1 "Sad", 2 "Angry".
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace Engine {

template <class T> class FieldList;

class BlendShapes : public Component {
public:
    int shapeCount() const { return static_cast<int>(shapeNames.size()); }
    int IndexOf(std::string_view name) const;  // -1 when absent
    const std::string& GetBlendShapeName(int index) const;

    float GetBlendShapeWeight(int index) const;
    // At once; stops a blend running on that shape. Out-of-range indices are ignored.
    void SetBlendShapeWeight(int index, float weight);
    // Toward `weight` over `seconds` (linear, game time); 0 seconds is at once.
    void BlendTo(int index, float weight, float seconds);
    bool isBlending(int index) const;
    float GetWeight(std::string_view name) const { return GetBlendShapeWeight(IndexOf(name)); }
    void SetWeight(std::string_view name, float weight) { SetBlendShapeWeight(IndexOf(name), weight); }
    // weight / fullWeight, clamped to [0, 1].
    float Normalized(int index) const;

    void Step(float deltaTime);

    // --- fields ---
    std::vector<std::string> shapeNames{"Happy", "Sad", "Angry"};
    std::vector<float> weights;  // one per shape; missing ones read 0
    float fullWeight = 100;

    static void Fields(FieldList<BlendShapes>& f);
    void Awake() override;

private:
    struct Blend { float from = 0, to = 0, duration = 0, elapsed = 0; bool active = false; };
    void fit();
    std::vector<Blend> blends_;
    bool registered_ = false;
};

} // namespace Engine
