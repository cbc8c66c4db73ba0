#pragma once
// The value of one hexadecimal digit, either case; -1 for any other character.
// Read by the colour strings of UI templates and the escapes of file addresses.

inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
