// A fuzzer's input read as a stream of numbers, shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kostibal::fuzz {

// The input, read front to back; past its end every read gives zeros.
class Bytes {
public:
    Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    int16_t Next16() {
        const uint16_t high = Next();
        return static_cast<int16_t>(static_cast<uint16_t>(high << 8 | Next()));
    }
    int32_t Next32() {
        const uint32_t high = static_cast<uint16_t>(Next16());
        return static_cast<int32_t>(high << 16 | static_cast<uint16_t>(Next16()));
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace kostibal::fuzz
