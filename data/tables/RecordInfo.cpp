/*
 * Maps a FieldKind to a fixed text label, with array kinds shown as the element's label plus [].
 */
#include "data/tables/RecordInfo.h"

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Unhandled: return "unhandled";
    case FieldKind::Int: return "int";
    case FieldKind::Short: return "short";
    case FieldKind::Long: return "long";
    case FieldKind::Float: return "float";
    case FieldKind::Double: return "double";
    case FieldKind::Bool: return "bool";
    case FieldKind::Byte: return "byte";
    case FieldKind::String: return "string";
    case FieldKind::IntArray: return "int[]";
    case FieldKind::ShortArray: return "short[]";
    case FieldKind::FloatArray: return "float[]";
    case FieldKind::DoubleArray: return "double[]";
    case FieldKind::StringArray: return "string[]";
    case FieldKind::ByteArray: return "byte[]";
    case FieldKind::BoolArray: return "bool[]";
    }
    // Reached only by a value that matches no enumerator; without a default case, compilers can
    // warn when a new kind has no label.
    return "unhandled";
}
