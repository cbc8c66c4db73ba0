#pragma once
// Metadata that a table record's field declaration carries: which sheet of the
// workbook the table comes from, which field is the key, and the declared size of
// an array field.

#include <string>

// Names the sheet (also the table file's name without extension) and its workbook.
struct ExcelInfo {
    std::string Sheet;
    std::string WorkBook;
};

// Marks the key field of a record type; the first field that carries it is the key.
struct PrimeKeyAttribute {};

// Declared size of an array field. The codec never consults it; it documents the
// sheet's layout for the authoring side.
struct ArraySizeAttribute {
    int Size = 0;
};
