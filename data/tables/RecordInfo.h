#pragma once
// The one declaration of a table record type: its name, its sheet and the list of
// its fields with member pointers, kinds and attributes. The binary codec, the
// CSV readers and the table converter all walk this list, so a record's layout is
// written down exactly once.
//
//     const RecordInfo<SceneConfig>& SceneConfig::Describe() {
//         static const RecordInfo<SceneConfig> info("SceneConfig", {"scene", "Config.xlsx"}, {
//             Field("id", &SceneConfig::id, PrimeKeyAttribute{}),
//             Field("prefabPath", &SceneConfig::prefabPath),
//         });
//         return info;
//     }

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "data/tables/TableAttributes.h"

enum class FieldKind {
    Unhandled, // neither written nor read; keeps the record type's default
    Int,
    Short,
    Long,
    Float,
    Double,
    Bool,
    Byte,
    String,
    IntArray,
    ShortArray,
    FloatArray,
    DoubleArray,
    StringArray,
    ByteArray,
    BoolArray,
};

const char* FieldKindName(FieldKind kind);

// Array fields may be absent: a stored count of 0 or below reads as no array.
template <class E>
using TableArray = std::optional<std::vector<E>>;

// One alternative per kind, in the order of FieldKind.
template <class T>
using FieldMember = std::variant<std::monostate, std::int32_t T::*, std::int16_t T::*, std::int64_t T::*, float T::*,
    double T::*, bool T::*, std::uint8_t T::*, std::string T::*, TableArray<std::int32_t> T::*,
    TableArray<std::int16_t> T::*, TableArray<float> T::*, TableArray<double> T::*, TableArray<std::string> T::*,
    TableArray<std::uint8_t> T::*, TableArray<bool> T::*>;

template <class T>
struct RecordField {
    std::string name;
    FieldKind kind = FieldKind::Unhandled;
    FieldMember<T> member;
    bool primeKey = false;
    std::optional<ArraySizeAttribute> arraySize;

    // The same field seen from a type derived from T.
    template <class D>
    RecordField<D> As() const {
        static_assert(std::is_base_of_v<T, D>);
        RecordField<D> field;
        field.name = name;
        field.kind = kind;
        field.primeKey = primeKey;
        field.arraySize = arraySize;
        field.member = std::visit(
            [](auto pointer) -> FieldMember<D> {
                if constexpr (std::is_same_v<decltype(pointer), std::monostate>) {
                    return std::monostate{};
                } else {
                    return MemberOf<D>(pointer);
                }
            },
            member);
        return field;
    }

private:
    template <class D, class M>
    static FieldMember<D> MemberOf(M T::*pointer) {
        return static_cast<M D::*>(pointer);
    }
};

struct FieldAttributes {
    static void Apply(bool& primeKey, std::optional<ArraySizeAttribute>&, PrimeKeyAttribute) { primeKey = true; }
    static void Apply(bool&, std::optional<ArraySizeAttribute>& arraySize, ArraySizeAttribute size) {
        arraySize = size;
    }

    template <class T, class M>
    static constexpr bool IsKnownMember() {
        return std::is_constructible_v<FieldMember<T>, M T::*>;
    }
};

// Declares one field. A member of a type the codec does not know still gets its
// place in the list (kind Unhandled), so positions stay those of the sheet.
template <class T, class M, class... Attributes>
RecordField<T> Field(const char* name, M T::*member, Attributes... attributes) {
    RecordField<T> field;
    field.name = name;
    if constexpr (FieldAttributes::template IsKnownMember<T, M>()) {
        field.member = member;
        field.kind = static_cast<FieldKind>(field.member.index());
    }
    (FieldAttributes::Apply(field.primeKey, field.arraySize, attributes), ...);
    return field;
}

template <class T>
class RecordInfo {
public:
    RecordInfo(std::string typeName, ExcelInfo excel, std::vector<RecordField<T>> fields)
        : typeName(std::move(typeName)), excel(std::move(excel)), fields(std::move(fields)) {}

    // A derived record type: its own fields first, then every field of the base.
    template <class B>
    static RecordInfo Derived(const RecordInfo<B>& base, std::string typeName, ExcelInfo excel,
        std::vector<RecordField<T>> ownFields = {}) {
        std::vector<RecordField<T>> fields = std::move(ownFields);
        for (const RecordField<B>& field : base.Fields()) {
            fields.push_back(field.template As<T>());
        }
        return RecordInfo(std::move(typeName), std::move(excel), std::move(fields));
    }

    const std::string& TypeName() const { return typeName; }
    const ExcelInfo& Excel() const { return excel; }
    const std::vector<RecordField<T>>& Fields() const { return fields; }

    // The first field that carries PrimeKeyAttribute, or none.
    const RecordField<T>* KeyField() const {
        for (const RecordField<T>& field : fields) {
            if (field.primeKey) {
                return &field;
            }
        }
        return nullptr;
    }

private:
    std::string typeName;
    ExcelInfo excel;
    std::vector<RecordField<T>> fields;
};
