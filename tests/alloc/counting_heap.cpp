// Counts every heap allocation of the test process while `heapCounting` is on.
//
// Plain builds replace operator new and delete and the C allocator (malloc,
// calloc, realloc, free and the aligned forms) and pass the work on to the C
// library's own allocator. Under AddressSanitizer, which owns the allocator
// itself, the sanitizer's allocation hooks count instead: they see every
// malloc and every operator new alike.
#include "alloc/counting_heap.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define INTRO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INTRO_UNDER_ASAN 1
#endif
#endif

volatile bool heapCounting = false;
volatile unsigned long heapAllocations = 0;

#if defined(INTRO_UNDER_ASAN)

// From the sanitizer runtime (GCC installs no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

namespace {
void countAllocation(const volatile void*, size_t) {
    if (heapCounting) {
        heapAllocations = heapAllocations + 1;
    }
}
void ignoreFree(const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree);
} // namespace

bool heapCountingActive() {
    return hooksInstalled != 0;
}

#else

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
void count() {
    if (heapCounting) {
        heapAllocations = heapAllocations + 1;
    }
}
void* newBytes(size_t size) {
    count();
    void* p = __libc_malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
void* newAligned(size_t size, std::align_val_t align) {
    count();
    void* p = __libc_memalign(static_cast<size_t>(align), size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
} // namespace

bool heapCountingActive() {
    return true;
}

extern "C" {
void* malloc(size_t size) {
    count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
    count();
    return __libc_realloc(p, size);
}
void* memalign(size_t align, size_t size) {
    count();
    return __libc_memalign(align, size);
}
void* aligned_alloc(size_t align, size_t size) {
    count();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, size_t align, size_t size) {
    count();
    void* p = __libc_memalign(align, size);
    if (p == nullptr) {
        return 12; // ENOMEM
    }
    *out = p;
    return 0;
}
void free(void* p) {
    __libc_free(p);
}
}

void* operator new(size_t size) {
    return newBytes(size);
}
void* operator new[](size_t size) {
    return newBytes(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    count();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    count();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t align) {
    return newAligned(size, align);
}
void* operator new[](size_t size, std::align_val_t align) {
    return newAligned(size, align);
}
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, size_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    __libc_free(p);
}

#endif
