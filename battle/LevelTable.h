#pragma once
// A level table read entry by entry. Opening it splits the text into its entries
// with a light scan that checks the brackets and the strings and reads each
// entry's LeveleID, nothing else; an entry is read in full the first time it is
// asked for. Playing one level of a table of a hundred reads one entry.
//
// A damaged entry never takes the rest of the table with it: it is told once,
// naming the field, and left out. One whose number cannot be read is told while
// the table opens, one with a number when it is first asked for.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "battle/LevelConfig.h"

class LevelTable {
public:
    // kind names the table in log lines ("level", "pvp").
    explicit LevelTable(std::string kind);

    // Splits the array under key of a table's text. A text that is not such a
    // table logs "the <kind> table is malformed, it is left empty: SOURCE: FAULT"
    // and leaves the table empty (false).
    bool Open(std::string text, const char* key, const std::string& sourceName);
    void Clear();

    // Entries in table order; Number() is 0 for an entry left out at opening
    // (its number could not be read: it was told then).
    std::size_t Size() const { return entries.size(); }
    bool Numbered(std::size_t index) const { return entries[index].numbered; }
    int Number(std::size_t index) const { return entries[index].id; }
    // The entry read in full, or nothing for a damaged one (told the first time).
    const LevelConfig* At(std::size_t index) const;
    // Every entry read; the sound ones in table order.
    std::vector<const LevelConfig*> All() const;

    // Adds a level after the others (already read); its index.
    std::size_t Add(const LevelConfig& level);

private:
    enum class State { Unread, Sound, Damaged };
    struct Entry {
        int id = 0;
        bool numbered = false;
        std::size_t begin = 0;
        std::size_t end = 0;
        State state = State::Unread;
        std::unique_ptr<LevelConfig> level;
    };

    // Reads the entry in full; on a fault tells it once and marks it damaged.
    void Read(Entry& entry, std::size_t index) const;

    std::string kind;
    std::string key;
    std::string source;
    std::string text;
    mutable std::vector<Entry> entries;
};
