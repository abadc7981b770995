#pragma once

#include <QtGlobal>
#include <vector>

namespace netconv::test
{

// `size` elements from `data`, `offset` elements after the start of a vector (so that a loop
// over them meets every alignment) and last in it, with room after them: in the AddressSanitizer
// build, whose vectors mark the room past their size (_GLIBCXX_SANITIZE_VECTOR), a read or a
// write past the last element stops the test.
template <typename T> std::vector<T> atBufferEnd(const T *data, qsizetype size, qsizetype offset)
{
    std::vector<T> buffer;
    buffer.reserve(size_t(offset + size + 64));
    buffer.assign(size_t(offset), T());
    buffer.insert(buffer.end(), data, data + size);
    return buffer;
}

} // namespace netconv::test
