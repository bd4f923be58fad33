#pragma once
// Memory for the world's objects and components, and for the lifelines their
// handles share.
//
// A character is a few dozen small objects (its game objects, their components,
// the rig's bones) that the frame visits together. From the general heap, once
// characters have come and gone for a while, each new one is pieced together
// from blocks freed by many others, and a crowd of them no longer fits the
// caches. Here blocks are cut one after the other from chunks, so whatever is
// made together (one Instantiate, one scene) sits together. A chunk goes back
// to the heap when the last block cut from it is freed; nothing is reused while
// a block in it lives, so memory never moves under a live object.
//
// Lifelines (the flag a Ref<> reads) come from chunks of their own: a handle
// may keep its lifeline long after the object is gone, and it should pin only a
// small chunk of lifelines, not the memory of whole characters.
//
// Blocks may be freed on any thread; each thread cuts from chunks of its own.
#include <cstddef>
#include <cstdint>
#include <new>

namespace Engine {

class ObjectArena {
public:
    enum class Kind { Objects, Lifelines };

    static void* Allocate(std::size_t size, Kind kind = Kind::Objects);
    static void Free(void* block) noexcept;

    // Blocks of `kind` handed out and not yet freed, and chunks of `kind` still
    // held by a block or open for cutting, in the whole program (tests, leak checks).
    static std::size_t LiveBlocks(Kind kind);
    static std::size_t LiveChunks(Kind kind);

    // Bytes a chunk holds; larger requests get a heap block of their own.
    static constexpr std::size_t kObjectChunkBytes = 32 * 1024;
    static constexpr std::size_t kLifelineChunkBytes = 4 * 1024;
};

// std::allocate_shared allocator that cuts lifelines from the arena.
template <class T>
struct LifelineAllocator {
    using value_type = T;
    LifelineAllocator() = default;
    template <class U> LifelineAllocator(const LifelineAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(ObjectArena::Allocate(n * sizeof(T), ObjectArena::Kind::Lifelines)); }
    void deallocate(T* p, std::size_t) noexcept { ObjectArena::Free(p); }
    template <class U> bool operator==(const LifelineAllocator<U>&) const noexcept { return true; }
};

} // namespace Engine
