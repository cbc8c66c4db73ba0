/*
 * Holds the logging of the table codec's templates, so the header that carries them need not
 * include the logger.
 */
#include "data/tables/ByteSerialize.h"

#include "engine/Log.h"

void ByteSerialize::LogTableError(const std::string& typeName, const BytesConverter& converter) {
    Log::Error(converter.ErrorMessage());
    // A failed read does not advance the converter, so its position still marks where that read
    // began.
    Log::Warning("the table is damaged and was dropped: " + typeName + " at byte " +
                 std::to_string(converter.Position()));
}

void ByteSerialize::LogNoKey(const std::string& typeName) {
    Log::Error("the record type has no key field of the table's key type: " + typeName);
}

void ByteSerialize::LogTooManyRecords(const std::string& typeName, std::size_t count) {
    Log::Error("the table has too many records to write: " + typeName + " with " + std::to_string(count));
}
