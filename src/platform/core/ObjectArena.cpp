#include "platform/core/ObjectArena.h"

#include <atomic>
#include <cstdlib>

// Under AddressSanitizer a freed block is poisoned, so a use after free is still
// caught although its chunk stays allocated while neighbours live.
#if defined(__SANITIZE_ADDRESS__)
#define BOUTIQUE_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOUTIQUE_ARENA_ASAN 1
#endif
#endif
#ifdef BOUTIQUE_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace Engine {

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t) < 16 ? 16 : alignof(std::max_align_t);

constexpr std::size_t roundUp(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

// The start of a chunk. `refs` counts the blocks cut from it that live, plus one
// while it is the chunk its thread cuts from; the one who takes it to zero frees it.
struct alignas(kAlign) Chunk {
    std::atomic<std::uint32_t> refs{1};
    ObjectArena::Kind kind;
};

// Just before every block: where it came from (null: a heap block of its own).
struct alignas(kAlign) BlockHeader {
    Chunk* chunk;
    ObjectArena::Kind kind;
    std::size_t size;  // the block's bytes after the header
};

std::atomic<std::size_t> liveBlocks[2];
std::atomic<std::size_t> liveChunks[2];

std::size_t index(ObjectArena::Kind k) { return k == ObjectArena::Kind::Objects ? 0 : 1; }

void release(Chunk* c) noexcept {
    if (c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        liveChunks[index(c->kind)].fetch_sub(1, std::memory_order_relaxed);
#ifdef BOUTIQUE_ARENA_ASAN
        ASAN_UNPOISON_MEMORY_REGION(c, c->kind == ObjectArena::Kind::Objects ? ObjectArena::kObjectChunkBytes : ObjectArena::kLifelineChunkBytes);
#endif
        std::free(c);
    }
}

// The chunk a thread cuts from, one per kind.
struct Cutter {
    ObjectArena::Kind kind;
    std::size_t chunkBytes;
    Chunk* chunk = nullptr;
    char* next = nullptr;
    char* end = nullptr;

    ~Cutter() { retire(); }
    void retire() noexcept {
        if (chunk) release(chunk);
        chunk = nullptr;
        next = end = nullptr;
    }
    bool open() {
        void* mem = std::malloc(chunkBytes);
        if (!mem) return false;
        chunk = new (mem) Chunk();
        chunk->kind = kind;
        next = static_cast<char*>(mem) + roundUp(sizeof(Chunk));
        end = static_cast<char*>(mem) + chunkBytes;
        liveChunks[index(kind)].fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    void* cut(std::size_t need) {
        if (!chunk || static_cast<std::size_t>(end - next) < need) {
            retire();
            if (!open()) return nullptr;
        }
        auto* h = reinterpret_cast<BlockHeader*>(next);
        next += need;
        chunk->refs.fetch_add(1, std::memory_order_relaxed);
        h->chunk = chunk;
        h->kind = kind;
        return h;
    }
};

thread_local Cutter objectCutter{ObjectArena::Kind::Objects, ObjectArena::kObjectChunkBytes};
thread_local Cutter lifelineCutter{ObjectArena::Kind::Lifelines, ObjectArena::kLifelineChunkBytes};

} // namespace

void* ObjectArena::Allocate(std::size_t size, Kind kind) {
    const std::size_t need = roundUp(sizeof(BlockHeader)) + roundUp(size == 0 ? 1 : size);
    Cutter& cutter = kind == Kind::Objects ? objectCutter : lifelineCutter;
    BlockHeader* h = nullptr;
    // A block bigger than an eighth of a chunk would waste much of the chunk it ends.
    if (need <= (cutter.chunkBytes - roundUp(sizeof(Chunk))) / 8) h = static_cast<BlockHeader*>(cutter.cut(need));
    if (!h) {
        void* mem = std::malloc(need);
        if (!mem) throw std::bad_alloc();
        h = static_cast<BlockHeader*>(mem);
        h->chunk = nullptr;
        h->kind = kind;
    }
    h->size = need - roundUp(sizeof(BlockHeader));
    liveBlocks[index(kind)].fetch_add(1, std::memory_order_relaxed);
    return reinterpret_cast<char*>(h) + roundUp(sizeof(BlockHeader));
}

void ObjectArena::Free(void* block) noexcept {
    if (!block) return;
    auto* h = reinterpret_cast<BlockHeader*>(static_cast<char*>(block) - roundUp(sizeof(BlockHeader)));
    liveBlocks[index(h->kind)].fetch_sub(1, std::memory_order_relaxed);
#ifdef BOUTIQUE_ARENA_ASAN
    if (h->chunk) ASAN_POISON_MEMORY_REGION(block, h->size);
#endif
    if (h->chunk) release(h->chunk);
    else std::free(h);
}

std::size_t ObjectArena::LiveBlocks(Kind kind) { return liveBlocks[index(kind)].load(std::memory_order_relaxed); }
std::size_t ObjectArena::LiveChunks(Kind kind) { return liveChunks[index(kind)].load(std::memory_order_relaxed); }

} // namespace Engine
