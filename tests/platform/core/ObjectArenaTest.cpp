#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/ObjectArena.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace Engine;

namespace ObjectArenaTests {

// A copyable part of a character, of a size between the engine's small and large components.
class Limb : public Component {
public:
    int bone = 0;
    float weights[24] = {};
    Ref<GameObject> next;
    static void Fields(FieldList<Limb>& f) { f("bone", &Limb::bone)("next", &Limb::next); }
};

// A character template: a root and `parts` children, each with a Limb pointing at the next.
GameObject* makeCharacter(World& w, int parts) {
    w.BeginTemplate();
    GameObject* root = w.CreateGameObject("Character");
    root->AddComponent<Limb>();
    GameObject* previous = root;
    for (int i = 0; i < parts; ++i) {
        GameObject* part = w.CreateGameObject("Part " + std::to_string(i), &root->transform());
        part->AddComponent<Limb>()->bone = i;
        previous->GetComponent<Limb>()->next = Ref<GameObject>(part);
        previous = part;
    }
    w.EndTemplate();
    return root;
}

// Every game object and component of one instance, as addresses.
std::vector<std::uintptr_t> partsOf(GameObject& root) {
    std::vector<std::uintptr_t> out;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        out.push_back(reinterpret_cast<std::uintptr_t>(g));
        for (auto& c : g->components()) out.push_back(reinterpret_cast<std::uintptr_t>(c.get()));
        for (auto* ch : g->transform().children()) stack.push_back(&ch->gameObject());
    }
    return out;
}

#if defined(__SANITIZE_ADDRESS__)
#define OBJECT_ARENA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OBJECT_ARENA_TEST_ASAN 1
#endif
#endif
#ifdef OBJECT_ARENA_TEST_ASAN
// A chunk outlives the blocks cut from it; the sanitizer must still see a freed block as freed.
TEST(ObjectArenaDeathTest, AReadOfAFreedBlockIsCaughtUnderTheSanitizer) {
    void* keep = Engine::ObjectArena::Allocate(64);  // holds the chunk open
    auto* gone = static_cast<volatile char*>(Engine::ObjectArena::Allocate(64));
    gone[0] = 1;
    Engine::ObjectArena::Free(const_cast<char*>(gone));
    EXPECT_DEATH(static_cast<void>(gone[0]), "use-after-poison");
    Engine::ObjectArena::Free(keep);
}
#endif

} // namespace ObjectArenaTests

BOUTIQUE_COMPONENT(ObjectArenaTests::Limb)

using ObjectArenaTests::Limb;
using ObjectArenaTests::makeCharacter;
using ObjectArenaTests::partsOf;

// After characters have come and gone in a mixed order, a new copy is still cut in
// one piece: sorted by address its parts follow each other closely, with at most
// one jump (where one chunk ends and the next begins), not spread over the holes
// the dead left.
TEST(ObjectArena, AnInstanceSitsTogetherAfterChurn) {
    World w;
    GameObject* tmpl = makeCharacter(w, 20);
    std::vector<GameObject*> crowd;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 40; ++i) crowd.push_back(w.Instantiate(*tmpl));
        // Every other one leaves, a different half each round.
        for (size_t i = round % 2; i < crowd.size(); i += 2) w.DestroyImmediate(crowd[i]);
        std::erase_if(crowd, [](GameObject* g) { return !g->alive(); });
        w.Step(1.0f / 60.0f);
    }
    for (int i = 0; i < 5; ++i) {
        GameObject* fresh = w.Instantiate(*tmpl);
        auto parts = partsOf(*fresh);
        ASSERT_EQ(parts.size(), 42u);
        std::sort(parts.begin(), parts.end());
        int jumps = 0;
        for (size_t k = 1; k < parts.size(); ++k) jumps += parts[k] - parts[k - 1] > 2048;
        EXPECT_LE(jumps, 1) << "copy " << i;
    }
}

// Memory of the dead is used again: a handle to a destroyed object reads absent even
// when a new object now lives at the very address it points to.
TEST(ObjectArena, StaleHandlesStayAbsentWhenTheirMemoryIsReused) {
    World w;
    GameObject* tmpl = makeCharacter(w, 6);
    std::vector<Ref<GameObject>> dead;
    std::vector<Ref<Limb>> deadLimbs;
    std::vector<std::uintptr_t> deadAt;
    for (int i = 0; i < 200; ++i) {
        GameObject* g = w.Instantiate(*tmpl);
        dead.emplace_back(g);
        deadLimbs.emplace_back(g->GetComponent<Limb>());
        deadAt.push_back(reinterpret_cast<std::uintptr_t>(g));
        w.DestroyImmediate(g);
        w.Step(1.0f / 60.0f);  // the dead are freed at the end of the frame
    }
    std::sort(deadAt.begin(), deadAt.end());
    int reused = 0;
    for (int i = 0; i < 200; ++i) {
        GameObject* g = w.Instantiate(*tmpl);
        Ref<GameObject> live(g);
        reused += std::binary_search(deadAt.begin(), deadAt.end(), reinterpret_cast<std::uintptr_t>(g));
        for (auto& r : dead) ASSERT_EQ(r.get(), nullptr);
        for (auto& r : deadLimbs) ASSERT_EQ(r.get(), nullptr);
        EXPECT_EQ(live.get(), g);
        EXPECT_EQ(live->GetComponent<Limb>()->next.get(), &g->transform().GetChild(0)->gameObject());
    }
    // With an allocator that keeps freed memory aside (a sanitizer's) nothing is reused.
    RecordProperty("reused_addresses", reused);
}

// Nothing is kept: once a world and every handle are gone, the blocks are back and
// the chunks with them; a handle that outlives its world holds only its lifeline.
TEST(ObjectArena, BlocksAndChunksGoBackWhenTheLastUserGoes) {
    using K = ObjectArena::Kind;
    const size_t objects = ObjectArena::LiveBlocks(K::Objects), lifelines = ObjectArena::LiveBlocks(K::Lifelines);
    const size_t objectChunks = ObjectArena::LiveChunks(K::Objects);
    Ref<Limb> survivor;
    {
        World w;
        GameObject* tmpl = makeCharacter(w, 10);
        for (int i = 0; i < 300; ++i) w.Instantiate(*tmpl);
        survivor = Ref<Limb>(tmpl->GetComponent<Limb>());
        EXPECT_GE(ObjectArena::LiveBlocks(K::Objects), objects + 301 * 22);
        EXPECT_GE(ObjectArena::LiveChunks(K::Objects), objectChunks + 10);
    }
    EXPECT_FALSE(survivor);
    EXPECT_EQ(ObjectArena::LiveBlocks(K::Objects), objects);
    EXPECT_EQ(ObjectArena::LiveBlocks(K::Lifelines), lifelines + 1);
    // At most the chunk this thread cuts from stays open.
    EXPECT_LE(ObjectArena::LiveChunks(K::Objects), objectChunks + 1);
    survivor.reset();
    EXPECT_EQ(ObjectArena::LiveBlocks(K::Lifelines), lifelines);
}

// Blocks cut on one thread may be freed on another, in any order, while the first
// keeps cutting from the same chunks.
TEST(ObjectArena, BlocksFreedOnAnotherThread) {
    using K = ObjectArena::Kind;
    const size_t before = ObjectArena::LiveBlocks(K::Objects);
    constexpr int kRounds = 50, kBlocks = 400;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<void*> blocks;
        for (int i = 0; i < kBlocks; ++i) {
            auto* p = static_cast<unsigned char*>(ObjectArena::Allocate(static_cast<size_t>(16 + (i * 37) % 900)));
            p[0] = static_cast<unsigned char>(i);
            blocks.push_back(p);
        }
        std::thread other([&blocks] {
            for (size_t i = 0; i < blocks.size(); i += 2) ObjectArena::Free(blocks[i]);
        });
        for (size_t i = 1; i < blocks.size(); i += 2) {
            EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[0], static_cast<unsigned char>(i));
            ObjectArena::Free(blocks[i]);
        }
        other.join();
    }
    EXPECT_EQ(ObjectArena::LiveBlocks(K::Objects), before);
}

// Large blocks come from the heap, aligned and counted like the rest.
TEST(ObjectArena, LargeAndOddSizedBlocks) {
    using K = ObjectArena::Kind;
    const size_t before = ObjectArena::LiveBlocks(K::Objects);
    std::vector<void*> blocks;
    for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{17}, size_t{4000}, ObjectArena::kObjectChunkBytes,
                        4 * ObjectArena::kObjectChunkBytes}) {
        void* p = ObjectArena::Allocate(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
        if (size) static_cast<unsigned char*>(p)[size - 1] = 1;
        blocks.push_back(p);
    }
    EXPECT_EQ(ObjectArena::LiveBlocks(K::Objects), before + blocks.size());
    for (void* p : blocks) ObjectArena::Free(p);
    EXPECT_EQ(ObjectArena::LiveBlocks(K::Objects), before);
}
