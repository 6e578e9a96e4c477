// The blocks elements and text entries' states live in. Each thread keeps a
// free list per block size (8 to 128 bytes); an empty list takes the blocks other threads' lists
// gave back, or carves a new chunk. Chunks are never released: elements are
// freed and made again text after text, so the blocks are reused. Under
// AddressSanitizer every element is a heap allocation of its own, so that a
// use after free is still caught.
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "tessarin/language/ts_element.h"

#if defined(__SANITIZE_ADDRESS__)
#define TS_ELEMENT_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TS_ELEMENT_POOL_OFF 1
#endif
#endif

namespace halvorn {

#ifndef TS_ELEMENT_POOL_OFF
namespace {

constexpr std::size_t kElementPoolGrain = 8;
constexpr std::size_t kElementPoolSizes = 16;  // blocks of 8, 16, ... 128 bytes
constexpr std::size_t kElementPoolChunk = 256 * 1024;

struct ElementPoolBlock {
    ElementPoolBlock* next;
};

// What all threads share: the chunks (kept reachable for the program's
// life) and the blocks a thread handed back when its list grew long.
struct ElementPoolShared {
    std::mutex mutex;
    std::vector<void*> chunks;
    ElementPoolBlock* free[kElementPoolSizes] = {};
};

ElementPoolShared& ElementPoolCommon() {
    // Never destroyed: elements may still be freed while statics are.
    static ElementPoolShared* shared = new ElementPoolShared();
    return *shared;
}

struct ElementPoolLocal {
    ElementPoolBlock* free[kElementPoolSizes];
    std::size_t count[kElementPoolSizes];
};

// Plain data, so it needs no destructor at thread exit (an element may be
// freed late in a thread's exit); an engine's thread lives as long as it.
thread_local ElementPoolLocal t_element_pool = {};

constexpr std::size_t kElementPoolGiveBack = 1u << 16;  // blocks a thread keeps before handing half back

ElementPoolBlock* ElementPoolRefill(std::size_t sizeClass) {
    ElementPoolShared& shared = ElementPoolCommon();
    std::lock_guard<std::mutex> guard(shared.mutex);
    if (shared.free[sizeClass] != nullptr) {
        ElementPoolBlock* list = shared.free[sizeClass];
        shared.free[sizeClass] = nullptr;
        return list;
    }
    const std::size_t blockSize = (sizeClass + 1) * kElementPoolGrain;
    char* chunk = static_cast<char*>(::operator new(kElementPoolChunk));
    shared.chunks.push_back(chunk);
    ElementPoolBlock* list = nullptr;
    for (std::size_t at = kElementPoolChunk / blockSize; at-- > 0;) {
        auto* block = reinterpret_cast<ElementPoolBlock*>(chunk + at * blockSize);
        block->next = list;
        list = block;
    }
    return list;
}

void ElementPoolGiveBack(std::size_t sizeClass) {
    ElementPoolLocal& local = t_element_pool;
    // Hand back all but the first half of the list.
    ElementPoolBlock* last = local.free[sizeClass];
    for (std::size_t i = 1; i < local.count[sizeClass] / 2; ++i) last = last->next;
    ElementPoolBlock* rest = last->next;
    last->next = nullptr;
    local.count[sizeClass] /= 2;
    ElementPoolBlock* tail = rest;
    while (tail->next != nullptr) tail = tail->next;
    ElementPoolShared& shared = ElementPoolCommon();
    std::lock_guard<std::mutex> guard(shared.mutex);
    tail->next = shared.free[sizeClass];
    shared.free[sizeClass] = rest;
}

// Out of line, so that taking a block from a non-empty list stays a few
// instructions.
__attribute__((noinline)) void ElementPoolRefillLocal(std::size_t sizeClass) {
    ElementPoolLocal& local = t_element_pool;
    local.free[sizeClass] = ElementPoolRefill(sizeClass);
    local.count[sizeClass] = 0;  // unknown; counted again from here
}

}  // namespace

void* TS_SmallBlocks::Allocate(std::size_t size) {
    const std::size_t sizeClass = (size + kElementPoolGrain - 1) / kElementPoolGrain - 1;
    if (size == 0 || sizeClass >= kElementPoolSizes) return ::operator new(size);
    // The thread's lists are located once; through a reference the
    // compiler reads the thread pointer again after every store.
    ElementPoolLocal* local = &t_element_pool;
    ElementPoolBlock* block = local->free[sizeClass];
    if (block == nullptr) {
        ElementPoolRefillLocal(sizeClass);
        block = local->free[sizeClass];
    }
    ElementPoolBlock* next = block->next;
    const std::size_t count = local->count[sizeClass];
    local->free[sizeClass] = next;
    if (count > 0) local->count[sizeClass] = count - 1;
    // The next block was freed long ago: start reading it now.
    if (next != nullptr) __builtin_prefetch(next, 1);
    return block;
}

void TS_SmallBlocks::Free(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    const std::size_t sizeClass = (size + kElementPoolGrain - 1) / kElementPoolGrain - 1;
    if (size == 0 || sizeClass >= kElementPoolSizes) {
        ::operator delete(block);
        return;
    }
    ElementPoolLocal& local = t_element_pool;
    auto* freed = static_cast<ElementPoolBlock*>(block);
    freed->next = local.free[sizeClass];
    local.free[sizeClass] = freed;
    if (++local.count[sizeClass] >= kElementPoolGiveBack) ElementPoolGiveBack(sizeClass);
}

#else

void* TS_SmallBlocks::Allocate(std::size_t size) { return ::operator new(size); }

void TS_SmallBlocks::Free(void* block, std::size_t) noexcept { ::operator delete(block); }

#endif

void* TS_Element::operator new(std::size_t size) { return TS_SmallBlocks::Allocate(size); }

void TS_Element::operator delete(void* block, std::size_t size) noexcept { TS_SmallBlocks::Free(block, size); }

}  // namespace halvorn
