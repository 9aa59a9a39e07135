#pragma once
// Arrays of T kept per thread for the next request of the same length, for arrays large
// enough to take the heap's slow path (which often sweeps its free lists) each time they are asked
// for, and asked for again and again at the same lengths (per battle). Only the storage is kept:
// the caller destroys what it made before keeping a block and makes it anew after taking one.
// Under AddressSanitizer a kept array is unaddressable until it is handed out again. (Single blocks
// of one size, for allocators, are platform/base's SpareBlocks.)

#include <cstddef>
#include <memory>

#include "platform/async/FramePoolPoison.h"
#include "platform/base/PerThread.h"

namespace cb::platform::async::detail {

template <class T, std::size_t Limit>
class SpareArrays {
public:
    SpareArrays() = default;
    SpareArrays(const SpareArrays&) = delete;
    SpareArrays& operator=(const SpareArrays&) = delete;
    ~SpareArrays() {
        while (kept_ > 0) {
            --kept_;
            Unpoison(blocks_[kept_]);
            std::allocator<T>().deallocate(blocks_[kept_].Storage, blocks_[kept_].Count);
        }
    }

    static T* Take(std::size_t count) {
        if (SpareArrays* spare = cb::detail::PerThread<SpareArrays>::Get()) {
            for (std::size_t i = spare->kept_; i > 0; --i) {
                Block& block = spare->blocks_[i - 1];
                if (block.Count != count) continue;
                Unpoison(block);
                T* storage = block.Storage;
                block = spare->blocks_[--spare->kept_];
                return storage;
            }
        }
        return std::allocator<T>().allocate(count);
    }

    static void Keep(T* storage, std::size_t count) noexcept {
        if (!storage) return;
        if (SpareArrays* spare = cb::detail::PerThread<SpareArrays>::Get(); spare && spare->kept_ < Limit) {
            spare->blocks_[spare->kept_++] = Block{storage, count};
            // A read through a pointer kept past its block's end is then reported under
            // AddressSanitizer instead of reading whatever the block holds next.
            PoisonFrame(storage, count * sizeof(T));
            return;
        }
        std::allocator<T>().deallocate(storage, count);
    }

private:
    struct Block {
        T* Storage = nullptr;
        std::size_t Count = 0;
    };
    static void Unpoison(const Block& block) noexcept { UnpoisonFrame(block.Storage, block.Count * sizeof(T)); }
    Block blocks_[Limit];
    std::size_t kept_ = 0;
};

}  // namespace cb::platform::async::detail
