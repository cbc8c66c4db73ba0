#pragma once
// Turns a whole table record into bytes and back by walking its field declaration
// (RecordInfo), and reads and writes whole table files:
//
//     count (16-bit)  then, per entry: key (in the key field's encoding), record
//
// A record is its fields back to back in declaration order; fields of a kind the
// codec does not handle take no bytes. A damaged table is never returned in part:
// the reader logs the failure and returns nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "data/tables/BytesConverter.h"
#include "data/tables/OrderedTable.h"
#include "data/tables/RecordInfo.h"

class ByteSerialize {
public:
    // The record encoding of obj, or none when a string or array is too long for
    // its 16-bit length (the error is logged). A record type exposes its
    // declaration as the static T::Describe().
    template <class T>
    static std::optional<std::vector<std::uint8_t>> SerializeObject(const T& obj) {
        return SerializeWith(T::Describe(), obj);
    }

    template <class T>
    static std::optional<std::vector<std::uint8_t>> SerializeWith(const RecordInfo<T>& info, const T& obj) {
        std::vector<std::uint8_t> out;
        for (const RecordField<T>& field : info.Fields()) {
            if (!AppendField(field, obj, out)) {
                return std::nullopt;
            }
        }
        return out;
    }

    // A new T with its fields read in declaration order. When the bytes run out the
    // converter is left failed and the record is incomplete: check Failed().
    template <class T>
    static T DeserializationBytes(BytesConverter& bytesConverter) {
        T record{};
        const RecordInfo<T>& info = T::Describe();
        for (const RecordField<T>& field : info.Fields()) {
            ReadField(field, record, bytesConverter);
            if (bytesConverter.Failed()) {
                break;
            }
        }
        return record;
    }

    // Reads a table file of records of T keyed by K (the key field's type). Logs the
    // reader's error text and returns none when the bytes are damaged.
    template <class T, class K = std::int32_t>
    static std::optional<OrderedTable<K, T>> ReadTable(std::span<const std::uint8_t> bytes) {
        const RecordInfo<T>& info = T::Describe();
        BytesConverter converter(bytes, 0);
        const int count = converter.PopShort();
        if (converter.Failed()) {
            LogTableError(info.TypeName(), converter);
            return std::nullopt;
        }

        OrderedTable<K, T> table;
        if (count <= 0) {
            return table;
        }
        const RecordField<T>* keyField = info.KeyField();
        if (keyField == nullptr || !KeyMatches<K>(keyField->kind)) {
            LogNoKey(info.TypeName());
            return std::nullopt;
        }
        for (int i = 0; i < count; ++i) {
            K key = ReadKey<K>(converter);
            T record = DeserializationBytes<T>(converter);
            if (converter.Failed()) {
                LogTableError(info.TypeName(), converter);
                return std::nullopt;
            }
            table.Set(key, std::move(record));
        }
        return table;
    }

    // Builds a table file from records in table order, or none when a value cannot
    // be written (logged).
    template <class T, class K = std::int32_t>
    static std::optional<std::vector<std::uint8_t>> WriteTable(const OrderedTable<K, T>& table) {
        const RecordInfo<T>& info = T::Describe();
        if (table.Size() > BytesConverter::MaxLength) {
            LogTooManyRecords(info.TypeName(), table.Size());
            return std::nullopt;
        }
        std::vector<std::uint8_t> out = BytesConverter::GetBytes(static_cast<std::int16_t>(table.Size()));
        if (table.Size() > 0) {
            const RecordField<T>* keyField = info.KeyField();
            if (keyField == nullptr || !KeyMatches<K>(keyField->kind)) {
                LogNoKey(info.TypeName());
                return std::nullopt;
            }
        }
        for (const auto& [key, record] : table) {
            const std::vector<std::uint8_t> keyBytes = BytesConverter::GetBytes(key);
            if (keyBytes.empty()) {
                return std::nullopt;
            }
            out.insert(out.end(), keyBytes.begin(), keyBytes.end());
            const std::optional<std::vector<std::uint8_t>> recordBytes = SerializeObject(record);
            if (!recordBytes) {
                return std::nullopt;
            }
            out.insert(out.end(), recordBytes->begin(), recordBytes->end());
        }
        return out;
    }

private:
    template <class K>
    static bool KeyMatches(FieldKind kind) {
        if constexpr (std::is_same_v<K, std::int32_t>) {
            return kind == FieldKind::Int;
        } else if constexpr (std::is_same_v<K, std::string>) {
            return kind == FieldKind::String;
        } else if constexpr (std::is_same_v<K, std::uint8_t>) {
            return kind == FieldKind::Byte;
        } else {
            return false;
        }
    }

    template <class K>
    static K ReadKey(BytesConverter& converter) {
        if constexpr (std::is_same_v<K, std::int32_t>) {
            return converter.PopInt();
        } else if constexpr (std::is_same_v<K, std::string>) {
            return converter.PopString();
        } else {
            return converter.PopByte();
        }
    }

    template <class V>
    static bool AppendValue(const V& value, std::vector<std::uint8_t>& out) {
        std::vector<std::uint8_t> bytes;
        if constexpr (std::is_same_v<V, std::int64_t>) {
            // 64-bit integers have no field encoding; declared for completeness only.
            return true;
        } else if constexpr (std::is_same_v<V, std::string>) {
            // Even the empty string takes its two length bytes; no bytes means too long.
            bytes = BytesConverter::GetBytes(value);
            if (bytes.empty()) {
                return false;
            }
        } else if constexpr (std::is_arithmetic_v<V>) {
            bytes = BytesConverter::GetBytes(value);
        } else {
            // An absent array is written with a count of 0, which reads back as absent.
            if (!value.has_value()) {
                bytes = BytesConverter::GetBytes(static_cast<std::int16_t>(0));
            } else {
                bytes = BytesConverter::GetBytes(*value);
                if (bytes.empty()) {
                    return false;
                }
            }
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    }

    template <class T>
    static bool AppendField(const RecordField<T>& field, const T& obj, std::vector<std::uint8_t>& out) {
        return std::visit(
            [&](auto pointer) -> bool {
                if constexpr (std::is_same_v<decltype(pointer), std::monostate>) {
                    return true;
                } else {
                    return AppendValue(obj.*pointer, out);
                }
            },
            field.member);
    }

    template <class V>
    static void ReadValue(V& value, BytesConverter& converter) {
        if constexpr (std::is_same_v<V, std::int32_t>) {
            value = converter.PopInt();
        } else if constexpr (std::is_same_v<V, std::int16_t>) {
            value = converter.PopShort();
        } else if constexpr (std::is_same_v<V, std::int64_t>) {
            // No field encoding: the record keeps its default.
        } else if constexpr (std::is_same_v<V, float>) {
            value = converter.PopFloat();
        } else if constexpr (std::is_same_v<V, double>) {
            value = converter.PopDouble();
        } else if constexpr (std::is_same_v<V, bool>) {
            value = converter.PopBoolean();
        } else if constexpr (std::is_same_v<V, std::uint8_t>) {
            value = converter.PopByte();
        } else if constexpr (std::is_same_v<V, std::string>) {
            value = converter.PopString();
        } else if constexpr (std::is_same_v<V, TableArray<std::int32_t>>) {
            value = converter.PopIntArr();
        } else if constexpr (std::is_same_v<V, TableArray<std::int16_t>>) {
            value = converter.PopShortArr();
        } else if constexpr (std::is_same_v<V, TableArray<float>>) {
            value = converter.PopFloatArr();
        } else if constexpr (std::is_same_v<V, TableArray<double>>) {
            value = converter.PopDoubleArr();
        } else if constexpr (std::is_same_v<V, TableArray<std::string>>) {
            value = converter.PopStringArr();
        } else if constexpr (std::is_same_v<V, TableArray<std::uint8_t>>) {
            value = converter.PopByteArr();
        } else if constexpr (std::is_same_v<V, TableArray<bool>>) {
            value = converter.PopBooleanArr();
        }
    }

    template <class T>
    static void ReadField(const RecordField<T>& field, T& record, BytesConverter& converter) {
        std::visit(
            [&](auto pointer) {
                if constexpr (!std::is_same_v<decltype(pointer), std::monostate>) {
                    ReadValue(record.*pointer, converter);
                }
            },
            field.member);
    }

    static void LogTableError(const std::string& typeName, const BytesConverter& converter);
    static void LogNoKey(const std::string& typeName);
    static void LogTooManyRecords(const std::string& typeName, std::size_t count);
};
