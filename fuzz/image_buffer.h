#pragma once
// A file image built in a buffer whose memory serves input after input. Once
// the image is written, the bytes past it (and its terminating 0) are
// poisoned, so that a read past the image is caught as it would be in a
// buffer of its own size.

#include <QByteArray>

#include <sanitizer/asan_interface.h>

#include <cstddef>

namespace fuzzing {

inline std::size_t ImageRoom(QByteArray& image)
{
    return static_cast<std::size_t>(image.capacity() - image.data_ptr().freeSpaceAtBegin());
}

// Empties the buffer for the next image, keeping its memory.
inline void StartImage(QByteArray& image)
{
    ASAN_UNPOISON_MEMORY_REGION(image.constData(), ImageRoom(image));
    image.resize(0);
}

inline void EndImage(QByteArray& image)
{
    const std::size_t used = static_cast<std::size_t>(image.size()) + 1;
    if (ImageRoom(image) > used)
        ASAN_POISON_MEMORY_REGION(image.constData() + used, ImageRoom(image) - used);
}

}  // namespace fuzzing
