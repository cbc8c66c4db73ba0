#pragma once
// Cursor over the bytes of a table file. Every read takes its value big-endian,
// whatever the device's byte order, and moves past it. A read that runs out of
// bytes puts the cursor into a failed state: it keeps the first error, every later
// read returns a default value, and the caller drops what it was reading.
//
// The static writers produce the same encodings (the authoring side and tests use
// them); a string or array longer than 32767 bytes or elements cannot be written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/tables/RecordInfo.h"

enum class BytesError {
    None,
    // No byte left where a value should start.
    InvalidOperation,
    // A value starts inside the array but runs past its end.
    OutOfRange,
};

class BytesConverter {
public:
    static constexpr const char* NotEnoughBytesMessage = "字节数组不足";
    static constexpr const char* OutOfRangeMessage = "the value runs past the end of the byte array";
    static constexpr std::size_t MaxLength = 32767;

    // The bytes must outlive the cursor.
    BytesConverter(std::span<const std::uint8_t> _arr, int _index);

    std::int32_t PopInt();
    std::int16_t PopShort();
    std::int64_t PopLong();
    float PopFloat();
    double PopDouble();
    std::uint8_t PopByte();
    bool PopBoolean();
    std::string PopString();

    // A count of 0 or below yields no array.
    TableArray<std::int32_t> PopIntArr();
    TableArray<std::int16_t> PopShortArr();
    TableArray<float> PopFloatArr();
    TableArray<double> PopDoubleArr();
    TableArray<std::string> PopStringArr();
    TableArray<std::uint8_t> PopByteArr();
    TableArray<bool> PopBooleanArr();

    bool Failed() const { return error != BytesError::None; }
    BytesError Error() const { return error; }
    // The failure's text: NotEnoughBytesMessage or OutOfRangeMessage.
    std::string ErrorMessage() const;
    int Position() const { return startIndex; }

    static std::vector<std::uint8_t> GetBytes(std::int32_t t);
    static std::vector<std::uint8_t> GetBytes(std::int16_t s);
    static std::vector<std::uint8_t> GeyBytes(std::int64_t l);
    static std::vector<std::uint8_t> GetBytes(float f);
    static std::vector<std::uint8_t> GetBytes(double d);
    static std::vector<std::uint8_t> GetBytes(bool b);
    static std::vector<std::uint8_t> GetBytes(std::uint8_t b);
    static std::vector<std::uint8_t> GetBytes(const std::string& s);
    static std::vector<std::uint8_t> GetBytes(const char* s) { return GetBytes(std::string(s)); }
    static std::vector<std::uint8_t> GetBytes(const std::vector<std::int32_t>& arr);
    static std::vector<std::uint8_t> GetBytes(const std::vector<std::int16_t>& arr);
    static std::vector<std::uint8_t> GetBytes(const std::vector<std::int64_t>& arr);
    static std::vector<std::uint8_t> GetBytes(const std::vector<float>& arr);
    static std::vector<std::uint8_t> GetBytes(const std::vector<double>& arr);
    static std::vector<std::uint8_t> GetBytes(const std::vector<std::string>& arr);
    static std::vector<std::uint8_t> GetBytes(const std::vector<bool>& arr);
    static std::vector<std::uint8_t> GetBytes(const std::vector<std::uint8_t>& arr);

private:
    // Checks that size bytes can be taken at the cursor; on failure records why.
    bool Take(std::size_t size);
    std::uint64_t PopBigEndian(std::size_t size);
    // The 16-bit count of an array; 0 when the array is absent or reading failed.
    int PopCount();
    void Fail(BytesError kind);

    std::span<const std::uint8_t> byteArr;
    int startIndex;
    BytesError error = BytesError::None;
};
