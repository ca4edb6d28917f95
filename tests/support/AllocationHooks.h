#pragma once
// ALLOCATION_HOOKS is defined in a build under AddressSanitizer, whose
// runtime calls hooks on every allocation and release (malloc and new
// alike); the declarations are the runtime's own interface, as its header
// is not always installed.
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALLOCATION_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ALLOCATION_HOOKS 1
#endif

#ifdef ALLOCATION_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
// The size asked for when the block was made; valid until it is released.
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
#endif
