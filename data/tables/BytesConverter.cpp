/*
 * Converts table values to and from big-endian bytes. Each read asks Take for its bytes before it
 * touches them and then moves startIndex on. The first failure sticks: later reads give zero,
 * empty or absent values and move nothing, so a caller can read a whole record and check Failed
 * once. On the writing side strings and arrays carry a 16-bit count in front, so even an empty one
 * yields two bytes, and an empty result can only mean that something was too long.
 */
#include "data/tables/BytesConverter.h"

#include <bit>
#include <cstring>

#include "engine/Log.h"

namespace {

// Shifts the highest of the size bytes out first: 258 with size 2 gives 258 >> 8 = 1, then 258 >>
// 0 cut to 8 bits = 2. The size must not exceed 8, or the shift passes the width of the value.
void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * (size - 1 - i))));
    }
}

bool CheckLength(std::size_t length, const char* what) {
    if (length > BytesConverter::MaxLength) {
        Log::Error(std::string("the value is too long to write: ") + what + " of length " + std::to_string(length));
        return false;
    }
    return true;
}

// Callers run CheckLength first, because the cast keeps only the low 16 bits: a count of 65537
// would be written as 1.
void AppendCount(std::vector<std::uint8_t>& out, std::size_t count) {
    AppendBigEndian(out, static_cast<std::uint16_t>(count), 2);
}

// An empty result from write goes unnoticed here and would leave the count larger than the
// elements that follow, so element lengths have to be checked before the call.
template <class E, class Write>
std::vector<std::uint8_t> WriteArray(const std::vector<E>& arr, const char* what, Write write) {
    if (!CheckLength(arr.size(), what)) {
        return {};
    }
    std::vector<std::uint8_t> out;
    AppendCount(out, arr.size());
    for (const E& element : arr) {
        const std::vector<std::uint8_t> bytes = write(element);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

} // namespace

BytesConverter::BytesConverter(std::span<const std::uint8_t> _arr, int _index) : byteArr(_arr), startIndex(_index) {}

std::string BytesConverter::ErrorMessage() const {
    switch (error) {
    case BytesError::None:
        return {};
    case BytesError::InvalidOperation:
        return NotEnoughBytesMessage;
    case BytesError::OutOfRange:
        return OutOfRangeMessage;
    }
    return {};
}

void BytesConverter::Fail(BytesError kind) {
    if (error == BytesError::None) {
        error = kind;
    }
}

// Only checks; the caller advances. Starting at the end and running over it are different errors:
// with 10 bytes, position 10 is InvalidOperation, while 4 bytes from position 8 is OutOfRange, as
// only 2 remain.
bool BytesConverter::Take(std::size_t size) {
    if (Failed()) {
        return false;
    }
    if (startIndex < 0) {
        Fail(BytesError::OutOfRange);
        return false;
    }
    const std::size_t position = static_cast<std::size_t>(startIndex);
    if (position >= byteArr.size()) {
        Fail(BytesError::InvalidOperation);
        return false;
    }
    // Subtracting cannot wrap, since position is below the size here; position + size could.
    if (size > byteArr.size() - position) {
        Fail(BytesError::OutOfRange);
        return false;
    }
    return true;
}

std::uint64_t BytesConverter::PopBigEndian(std::size_t size) {
    if (!Take(size)) {
        return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value = (value << 8) | byteArr[static_cast<std::size_t>(startIndex) + i];
    }
    startIndex += static_cast<int>(size);
    return value;
}

// The cast to the unsigned type of the same width keeps just the bytes read, so the signed cast
// restores negatives: four bytes of 255 give -1.
std::int32_t BytesConverter::PopInt() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(PopBigEndian(4))); }
std::int16_t BytesConverter::PopShort() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(PopBigEndian(2))); }
std::int64_t BytesConverter::PopLong() { return static_cast<std::int64_t>(PopBigEndian(8)); }
float BytesConverter::PopFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(PopBigEndian(4))); }
double BytesConverter::PopDouble() { return std::bit_cast<double>(PopBigEndian(8)); }
std::uint8_t BytesConverter::PopByte() { return static_cast<std::uint8_t>(PopBigEndian(1)); }
bool BytesConverter::PopBoolean() { return PopBigEndian(1) != 0; }

std::string BytesConverter::PopString() {
    const int length = PopShort();
    // Return before Take, which fails at the end of the data even for size 0; an empty string may
    // be the last value. A negative length also reads as empty.
    if (length <= 0 || Failed()) {
        return {};
    }
    if (!Take(static_cast<std::size_t>(length))) {
        return {};
    }
    std::string text(reinterpret_cast<const char*>(byteArr.data()) + startIndex, static_cast<std::size_t>(length));
    startIndex += length;
    return text;
}

int BytesConverter::PopCount() {
    const int count = PopShort();
    return Failed() || count <= 0 ? 0 : count;
}

// A count of 0 and a failed read both give an absent array, so only Failed tells them apart.
// Elements read before a failure are dropped.
template <class E, class Pop>
static TableArray<E> PopArray(BytesConverter& converter, int count, Pop pop) {
    if (count <= 0) {
        return std::nullopt;
    }
    std::vector<E> values;
    // The count comes from a 16-bit read, so a damaged one reserves at most 32767 elements.
    values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count && !converter.Failed(); ++i) {
        values.push_back(pop());
    }
    if (converter.Failed()) {
        return std::nullopt;
    }
    return values;
}

TableArray<std::int32_t> BytesConverter::PopIntArr() {
    // PopCount runs before PopArray's body, as arguments are evaluated first, so the count is
    // consumed ahead of the elements.
    return PopArray<std::int32_t>(*this, PopCount(), [this] { return PopInt(); });
}

TableArray<std::int16_t> BytesConverter::PopShortArr() {
    return PopArray<std::int16_t>(*this, PopCount(), [this] { return PopShort(); });
}

TableArray<float> BytesConverter::PopFloatArr() {
    return PopArray<float>(*this, PopCount(), [this] { return PopFloat(); });
}

TableArray<double> BytesConverter::PopDoubleArr() {
    return PopArray<double>(*this, PopCount(), [this] { return PopDouble(); });
}

TableArray<std::string> BytesConverter::PopStringArr() {
    return PopArray<std::string>(*this, PopCount(), [this] { return PopString(); });
}

TableArray<bool> BytesConverter::PopBooleanArr() {
    return PopArray<bool>(*this, PopCount(), [this] { return PopBoolean(); });
}

TableArray<std::uint8_t> BytesConverter::PopByteArr() {
    const int count = PopCount();
    if (count <= 0 || !Take(static_cast<std::size_t>(count))) {
        return std::nullopt;
    }
    const auto first = byteArr.begin() + startIndex;
    std::vector<std::uint8_t> values(first, first + count);
    startIndex += count;
    return values;
}

std::vector<std::uint8_t> BytesConverter::GetBytes(std::int32_t t) {
    std::vector<std::uint8_t> out;
    AppendBigEndian(out, static_cast<std::uint32_t>(t), 4);
    return out;
}

std::vector<std::uint8_t> BytesConverter::GetBytes(std::int16_t s) {
    std::vector<std::uint8_t> out;
    AppendBigEndian(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

std::vector<std::uint8_t> BytesConverter::GeyBytes(std::int64_t l) {
    std::vector<std::uint8_t> out;
    AppendBigEndian(out, static_cast<std::uint64_t>(l), 8);
    return out;
}

std::vector<std::uint8_t> BytesConverter::GetBytes(float f) {
    std::vector<std::uint8_t> out;
    AppendBigEndian(out, std::bit_cast<std::uint32_t>(f), 4);
    return out;
}

std::vector<std::uint8_t> BytesConverter::GetBytes(double d) {
    std::vector<std::uint8_t> out;
    AppendBigEndian(out, std::bit_cast<std::uint64_t>(d), 8);
    return out;
}

std::vector<std::uint8_t> BytesConverter::GetBytes(bool b) { return {static_cast<std::uint8_t>(b ? 1 : 0)}; }

std::vector<std::uint8_t> BytesConverter::GetBytes(std::uint8_t b) { return {b}; }

// The count is in bytes, not characters: "ab" gives 0, 2, 97, 98.
std::vector<std::uint8_t> BytesConverter::GetBytes(const std::string& s) {
    if (!CheckLength(s.size(), "string")) {
        return {};
    }
    std::vector<std::uint8_t> out;
    AppendCount(out, s.size());
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

std::vector<std::uint8_t> BytesConverter::GetBytes(const std::vector<std::int32_t>& arr) {
    return WriteArray(arr, "int array", [](std::int32_t v) { return GetBytes(v); });
}

std::vector<std::uint8_t> BytesConverter::GetBytes(const std::vector<std::int16_t>& arr) {
    return WriteArray(arr, "short array", [](std::int16_t v) { return GetBytes(v); });
}

std::vector<std::uint8_t> BytesConverter::GetBytes(const std::vector<std::int64_t>& arr) {
    return WriteArray(arr, "long array", [](std::int64_t v) { return GeyBytes(v); });
}

std::vector<std::uint8_t> BytesConverter::GetBytes(const std::vector<float>& arr) {
    return WriteArray(arr, "float array", [](float v) { return GetBytes(v); });
}

std::vector<std::uint8_t> BytesConverter::GetBytes(const std::vector<double>& arr) {
    return WriteArray(arr, "double array", [](double v) { return GetBytes(v); });
}

std::vector<std::uint8_t> BytesConverter::GetBytes(const std::vector<std::string>& arr) {
    // WriteArray cannot see a failed element, so each string is checked before anything is
    // written.
    for (const std::string& element : arr) {
        if (!CheckLength(element.size(), "string in a string array")) {
            return {};
        }
    }
    return WriteArray(arr, "string array", [](const std::string& v) { return GetBytes(v); });
}

// One byte per element: true, false gives 0, 2, 1, 0, which PopBooleanArr reads back.
std::vector<std::uint8_t> BytesConverter::GetBytes(const std::vector<bool>& arr) {
    if (!CheckLength(arr.size(), "bool array")) {
        return {};
    }
    std::vector<std::uint8_t> out;
    AppendCount(out, arr.size());
    for (const bool element : arr) {
        out.push_back(element ? 1 : 0);
    }
    return out;
}

// Elements are already bytes, so they follow the count in one block copy, matching PopByteArr.
std::vector<std::uint8_t> BytesConverter::GetBytes(const std::vector<std::uint8_t>& arr) {
    if (!CheckLength(arr.size(), "byte array")) {
        return {};
    }
    std::vector<std::uint8_t> out;
    AppendCount(out, arr.size());
    out.insert(out.end(), arr.begin(), arr.end());
    return out;
}
