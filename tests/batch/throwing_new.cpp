// Preloaded into a program under test (LD_PRELOAD): its first allocation through operator new of
// at least NETCONV_THROW_AT bytes throws a std::runtime_error instead, a fault that is not a lack
// of memory, where a stage would meet it.
#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace
{

std::size_t threshold()
{
    static const std::size_t bytes = [] {
        const char *value = std::getenv("NETCONV_THROW_AT");
        return value ? std::size_t(std::strtoull(value, nullptr, 10)) : std::size_t(0);
    }();
    return bytes;
}

std::atomic<bool> thrown{false};

void *allocate(std::size_t size)
{
    if (threshold() > 0 && size >= threshold() && !thrown.exchange(true))
        throw std::runtime_error("injected fault");
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}
