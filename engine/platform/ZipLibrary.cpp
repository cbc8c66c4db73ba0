// The libzip functions the asset bundles use, loaded with the library when the
// first bundle is read or written: a battle that reads no bundle (every
// headless run) never loads it, nor the compression and crypto libraries it
// brings.

#include <zip.h>

#include "engine/platform/LazySymbol.h"

#define ZIP_SYMBOL(result, name, params, args) LAZY_SYMBOL(SharedLibrary::Zip(), result, name, params, args)

ZIP_SYMBOL(zip_t*, zip_open, (const char* path, int flags, int* error), (path, flags, error))
ZIP_SYMBOL(zip_t*, zip_open_from_source, (zip_source_t * source, int flags, zip_error_t* error),
           (source, flags, error))
ZIP_SYMBOL(int, zip_close, (zip_t * archive), (archive))
ZIP_SYMBOL(void, zip_discard, (zip_t * archive), (archive))
ZIP_SYMBOL(void, zip_error_init, (zip_error_t * error), (error))
ZIP_SYMBOL(void, zip_error_fini, (zip_error_t * error), (error))
ZIP_SYMBOL(zip_int64_t, zip_get_num_entries, (zip_t * archive, zip_flags_t flags), (archive, flags))
ZIP_SYMBOL(void, zip_stat_init, (zip_stat_t * stat), (stat))
ZIP_SYMBOL(int, zip_stat_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat),
           (archive, index, flags, stat))
ZIP_SYMBOL(zip_file_t*, zip_fopen_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags),
           (archive, index, flags))
ZIP_SYMBOL(zip_int64_t, zip_fread, (zip_file_t * file, void* buffer, zip_uint64_t size), (file, buffer, size))
ZIP_SYMBOL(int, zip_fclose, (zip_file_t * file), (file))
ZIP_SYMBOL(zip_int64_t, zip_file_add, (zip_t * archive, const char* name, zip_source_t* source, zip_flags_t flags),
           (archive, name, source, flags))
ZIP_SYMBOL(zip_source_t*, zip_source_buffer, (zip_t * archive, const void* data, zip_uint64_t size, int freep),
           (archive, data, size, freep))
ZIP_SYMBOL(zip_source_t*, zip_source_buffer_create,
           (const void* data, zip_uint64_t size, int freep, zip_error_t* error), (data, size, freep, error))
ZIP_SYMBOL(void, zip_source_free, (zip_source_t * source), (source))

namespace {
// The two texts callers print as they are: never a null pointer, even when the
// library could not be loaded.
const char* OrMissing(const char* text) { return text != nullptr ? text : "libzip could not be loaded"; }
} // namespace

extern "C" const char* zip_strerror(zip_t* archive) {
    using Real = const char* (*)(zip_t*);
    static const Real real = reinterpret_cast<Real>(SharedLibrary::Zip().Find("zip_strerror"));
    return OrMissing(real != nullptr ? real(archive) : nullptr);
}

extern "C" const char* zip_error_strerror(zip_error_t* error) {
    using Real = const char* (*)(zip_error_t*);
    static const Real real = reinterpret_cast<Real>(SharedLibrary::Zip().Find("zip_error_strerror"));
    return OrMissing(real != nullptr ? real(error) : nullptr);
}
